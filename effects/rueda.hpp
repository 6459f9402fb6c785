#pragma once
// A spinning wheel, on each wheel object of a vehicle. The wheel turns about its own z axis
// (its axle, pointing to the vehicle's left) by 1200 degrees per second for every world unit
// per second its vehicle's capsule moves: 20 degrees a frame per unit per second at 60 frames a
// second, at the same pace at any frame rate.
//
// Content: the vehicle root carries a character capsule; the wheel's own z axis is its axle.

#include "platform/core/Component.hpp"

class CharacterCapsule;

class rueda : public Script {
 public:
  // Spin per unit per second of vehicle speed, degrees per second (negative rolls forward).
  static constexpr float SpinPerSpeed = -20.0f * 60.0f;
  // The spin of one frame of `dt` seconds at a vehicle speed of `speed` units per second.
  static float spinDegrees(float speed, float dt) { return SpinPerSpeed * speed * dt; }

  void startUpStep() override;
  void frameStep() override;

 private:
  CharacterCapsule* capsule = nullptr;  // The capsule of the wheel's vehicle.
};
