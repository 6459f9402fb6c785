#pragma once
// A stand-in for the person at the keys, for balancing runs, soak tests and demos. Plugged
// into the input as an overlay, it presses the player's keys the way a competent player
// would: it steers the vehicle's travel towards a point a little way ahead on the waypoint
// path, brakes before bends too sharp to take at the current pace, and fires the turbo on
// straights when the reserve allows. In survival it goes after the rivals as a player would:
// it closes on the nearest one still in the race, comes up beside it and steers into it, so
// that the rival (beside or behind) takes the hit, and it steers round the wrecks of rivals
// already taken down. The player's own controller does the driving, so a race runs and ends
// exactly as it would with a person at the keys.
//
// It only reads the race (the player's vehicle and controller, "/_WayPoints") and writes
// nothing but the Left, Right, Down and X keys of each frame's input; with no race under way
// it lets those keys go.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input/Input.hpp"
#include "platform/math/math.hpp"

class Engine;
class SceneObject;
class carroprincipal;

class Autopilot : public InputSource {
 public:
  // What the autopilot chose for one frame and why.
  struct Decision {
    bool left = false, right = false, brake = false, turbo = false;
    float headingError = 0;  // Degrees the body should still turn (positive: to the right).
    float bendRate = 0;      // Degrees per second the path ahead asks of the travel heading.
    bool ramming = false;    // Aiming at a rival (survival) instead of along the path.
  };

  // Drives the player's vehicle of the scenes loaded in `engine` (which must outlive it).
  explicit Autopilot(Engine& engine);
  ~Autopilot() override;

  // Presses or releases Left, Right, Down and X in `state` for this frame, and taps Return
  // while a full-screen advertisement is up.
  void poll(uint64_t frame, InputState& state) override;
  // The choice of the last poll.
  const Decision& lastDecision() const { return decision_; }

  // Turn rate of the travel heading, degrees per second, above which the autopilot brakes.
  float brakeTurnRate = 70;
  // Turbo reserve (0 to 100) the autopilot wants before it fires the turbo on a straight.
  float turboReserve = 20;

  // Scene changes the engine reports to the autopilot.
  struct Watch;

 private:
  // Finds the player's vehicle and the path again after a scene change.
  bool refresh();
  // Index of the path segment nearest to `p`, searched near the last one when possible.
  size_t nearestSegment(math::Vec3 p);
  // Where `p` projects on segment `seg`, the start of every look ahead from it.
  struct OnPath {
    size_t seg = 0;
    math::Vec3 from;  // The projection.
    float left = 0;   // Level distance from it to the segment's end.
  };
  OnPath projectOnPath(size_t seg, math::Vec3 p) const;
  // Point `ahead` units further along the path from the projection of `p` on segment `seg`.
  math::Vec3 pointAhead(size_t seg, math::Vec3 p, float ahead) const {
    return pointAhead(projectOnPath(seg, p), ahead);
  }
  math::Vec3 pointAhead(const OnPath& start, float ahead) const;
  // The headings of the path's 4-unit steps ahead of one place, worked out as far as a look
  // ahead has asked: a frame's looks ahead all start at the vehicle and share them.
  struct StepHeadings {
    OnPath start;
    math::Vec3 further;           // Far end of the last step worked out.
    std::vector<float> headings;  // Step k + 1's, from 4 (k + 1) to 4 (k + 2) units ahead.
  };
  StepHeadings stepHeadings(size_t seg, math::Vec3 p) const;
  // Largest heading change from `heading` met along the path within `distance` ahead of the
  // steps' place, divided by the time to reach it at `speed`: how fast the travel heading must
  // turn.
  float bendRateAhead(StepHeadings& steps, float heading, float distance, float speed) const;
  Decision decide();
  // The steering key for this frame (1 Right, -1 Left, 0 none) that leaves the body closest
  // to `headingError` degrees further round once the steering has settled; `dt` is the frame
  // time.
  int steeringKey(float headingError, float dt) const;
  // Survival: where to aim instead of `pathTarget` to hit the nearest rival from beside, or to
  // pass a wreck; `pathTarget` itself when there is nothing to do. `chasing` tells whether a
  // rival is still ahead to catch up with.
  math::Vec3 survivalTarget(math::Vec3 p, math::Vec3 pathTarget, bool& ramming, bool& chasing);
  // Survival: a rival still in the race right in front, close enough to run into its back.
  bool rivalDeadAhead(math::Vec3 p, float speed) const;
  // Distance from `q` to the path.
  float offPath(math::Vec3 q) const;

  Engine& engine_;
  std::shared_ptr<Watch> watch_;
  SceneObject* vehicle_ = nullptr;
  carroprincipal* controller_ = nullptr;
  std::vector<math::Vec3> path_;  // Waypoint positions in child order (a closed loop).
  // Level length of each segment (path_[i] to the next waypoint), and of the whole loop.
  std::vector<float> segmentLength_;
  float lapLength_ = 0;
  size_t segment_ = 0;
  bool segmentKnown_ = false;
  Decision decision_;
  double backOffUntil_ = 0;  // Game time until which a rival just hit is left alone.
};
