#pragma once
// Race progress against the waypoint path, the rules every vehicle shares. The path is the
// object "/_WayPoints"; its children, in child order, are the waypoints, named "1" … "N", so
// child index `punto` is the waypoint after the one last reached. Each vehicle keeps the number
// of the waypoint it reached last (`punto`), its lap and one progress value (`puntoreal`) that
// grows along the lap and from lap to lap; the standings sort those values every frame and a
// vehicle's place is where its own value stands in the sorted list.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/math.hpp"

class Component;
class SceneObject;

namespace race_progress {

// A waypoint counts as reached within this distance (horizontal for the player, straight-line
// for the opponents).
inline constexpr float Reach = 20;

// True when a distance with this component along one axis is out of reach whatever the other
// components, rounding included: a quick test that leaves the full distance to the few
// waypoints near enough for it to matter, with the same answers.
inline bool surelyOutOfReach(float component) {
  return component > Reach * 1.001f || component < -Reach * 1.001f;
}

// What is wrong with the path under `root` for counting progress, naming the waypoint; empty
// when the path is usable (at least one child, named "1" … "N" in child order).
std::string pathProblem(const SceneObject* root);

// Checks the path of the race scene that holds `script`. A bad path (no waypoints, or names
// that are not 1 … N in child order) rejects the scene: one error line naming the scene and the
// waypoint, the scene's objects switched off and the failure recorded as the scene loader's
// last error. A missing path gives one error line and no rejection. Returns true when the path
// is usable.
bool acceptPath(Component& script, const SceneObject* root);

// The world positions of a path's waypoints, kept from one frame to the next: every vehicle
// measures to every waypoint each frame, and the waypoints hardly ever move.
struct PathPoints {
  std::vector<math::Vec3> world;  // In child order, exactly as each child's position() gives.
  std::vector<math::Vec3> local;  // The local positions `world` was worked out from.
  const SceneObject* root = nullptr;
  uint64_t rootVersion = 0;      // The root's transform version `world` was worked out at.
  uint64_t childrenVersion = 0;  // The root's children version at that time.
  std::vector<int32_t> byX;      // Child indices in order of world x (ties in child order), but
                                 // those whose x is not a number.
  std::vector<float> sortedX;    // The world x of each of those.
};

// Brings `points` up to date with the children of `root`: a waypoint is worked out again only
// when it or the path has moved since, all of them with the path's matrix worked out once; the
// children are not looked at when none of them has moved, come or gone.
void waypointPositions(const SceneObject& root, PathPoints& points);

// Child indices, ascending, of the waypoints of `points` (as waypointPositions left them) whose
// x component to `x` surelyOutOfReach may let through, and a few more, but none whose x is not
// a number (in reach of no vehicle whose x is one): each vehicle needs to look at no others.
// Every index when `x` is not finite.
void waypointsNearX(const PathPoints& points, float x, std::vector<int32_t>& out);

// Waypoint number `n` of a path of `count` waypoints was reached: coming from the second half
// of the lap (above count / 2) into the start zone (1 or 2) completes a lap, the way back
// undoes one; `punto` becomes n.
void reach(int32_t& punto, int32_t& lap, int32_t n, int32_t count);

// Counts every waypoint of `points` (as waypointPositions left them) that a vehicle at `p`
// reaches, `distance(w)` away from the waypoint at `w`: in child order, so the last one decides
// `punto` (child i is waypoint number i + 1). `near` is scratch.
template <class Distance>
void reachWaypoints(const PathPoints& points, math::Vec3 p, Distance&& distance, int32_t& punto,
                    int32_t& lap, std::vector<int32_t>& near) {
  const int32_t n = static_cast<int32_t>(points.world.size());
  waypointsNearX(points, p.x, near);
  for (int32_t i : near) {
    const math::Vec3 w = points.world[static_cast<size_t>(i)];
    if (surelyOutOfReach(w.x - p.x) || surelyOutOfReach(w.z - p.z)) continue;
    if (distance(w) < Reach) reach(punto, lap, i + 1, n);
  }
}

// Child index of the waypoint the progress value measures to: `punto`, or 0 after the last
// (and for a `punto` outside the path).
int32_t nextIndex(int32_t punto, int32_t count);

// The progress value: float(punto × 100) + (1 − d ÷ 1000) + float(lap × 10000), in single
// precision and added in that order; d is the distance to the next waypoint.
float value(int32_t punto, float d, int32_t lap);

// Place 1 … size of `standings` (sorted highest first) whose entry equals `puntoreal` exactly,
// the last of equal entries; `posicion` when no entry matches.
int32_t place(const std::vector<float>& standings, float puntoreal, int32_t posicion);

}  // namespace race_progress
