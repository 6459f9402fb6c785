#pragma once
// The player's ground shadow, on the shadow object below the player's vehicle. Every frame a
// ray from the player's vehicle straight down finds the ground; the shadow drops to it and lies
// along its surface, and a vehicle that sank to less than one unit above the ground is put back
// two units above it (this keeps the player's car from sinking into the road). In a run nobody
// watches (headless, without a trace) the lift still happens but the shadow stays where it is.
//
// Content: the shadow's mesh lies in its own x-y plane (the script turns it 90 degrees about x
// onto the ground). Its local height becomes -(d / 12 - 0.05) for a ground d units below the
// vehicle, so the parent's scale and height put it on the ground: a parent scaled 12 and placed
// 0.6 units below the vehicle's origin keeps it on the ground at any height.

#include <cstdint>
#include <optional>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

class sombra : public Script {
 public:
  // Longest ground search below the vehicle, world units.
  static constexpr float RayLength = 500;
  // Layers the player's ray takes for ground: every layer but the vehicles' and layer 15.
  static uint32_t groundMask();

  // Drops `shadow` to a ground `distance` units below its vehicle (in the shadow parent's units)
  // and lays it along the ground's `normal`; leaves it where it is in a run nobody watches.
  static void placeOnGround(SceneObject& shadow, float distance, math::Vec3 normal);
  // Where a vehicle root at `root` goes over a ground hit at `ground`: two units above the hit
  // when it stands less than one unit above it, otherwise nothing changes (empty).
  static std::optional<math::Vec3> liftedPosition(math::Vec3 root, math::Vec3 ground);

  void frameStep() override;
};
