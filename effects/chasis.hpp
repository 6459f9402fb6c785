#pragma once
// The body roll of the player's car, on the body object below the player's vehicle. The roll
// input eases towards full lock while the steering wheel is turned past a tenth and back to
// level when it is centred (with tilt steering it also leans after the raw steering); the body
// rolls 60 degrees at full input. During a hard crash the body pitches by the crash angle and
// rolls with the raw steering instead. It also lets the roll kick of a wall contact die away.
// Once a computer driver has taken the car over (after the race) the body sits level.
//
// Content: the vehicle root carries the player's controller (carroprincipal).

#include "platform/core/Component.hpp"

class carroprincipal;

class chasis : public Script {
 public:
  // Where the roll input heads for a steering wheel at `steeringwheel` and how quickly.
  struct RollTarget {
    float target;      // -1, 0 or 1.
    float smoothTime;  // Seconds.
  };
  static RollTarget rollTarget(float steeringwheel);
  // The roll input after one frame of `dt` seconds from `carrotacion`, without the tilt lean.
  static float easeRoll(float carrotacion, float steeringwheel, float dt);
  // Body roll during a hard crash, degrees: minus the steering times 30, at most 45 either way.
  static float crashRoll(float steering);

  void startUpStep() override;
  void frameStep() override;

  // The roll input now, about -1..1.
  float rollInput() const { return carrotacion; }

 private:
  float carrotacion = 0;
  carroprincipal* controller = nullptr;  // The player's controller on the vehicle root.
};
