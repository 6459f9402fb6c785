/*
 * Stateless rules: positions decide the side and who pays, hit turns that into an Outcome, and
 * applyToTurbo applies its turbo part. The speed factors and the health change are left to the
 * caller.
 */
#include "opponents/vehicle_contact.hpp"

#include <algorithm>
#include <cmath>

#include "race/Main.hpp"

namespace vehicle_contact {

Side sideOf(math::Vec3 p, math::Vec3 right, math::Vec3 forward, math::Vec3 other) {
  const float dRight = math::distance(p + right, other);
  const float dLeft = math::distance(p - right, other);
  const float dFront = math::distance(p + forward, other);
  if (dRight < dLeft) return dRight < dFront ? Side::Right : Side::Front;
  return dLeft < dFront ? Side::Left : Side::Front;
}

math::Vec3 sparkPosition(Side side) {
  switch (side) {
    case Side::Right:
      return {0.1f, 0.2f, 0};
    case Side::Left:
      return {-0.1f, 0.2f, 0};
    case Side::Front:
      break;
  }
  return {0, 0.2f, 0.1f};
}

bool otherTakesTheHit(math::Vec3 p, math::Vec3 forward, math::Vec3 other) {
  const float dBack = math::distance(p - forward, other);
  const float dFront = math::distance(p + forward, other);
  // Straight ahead at 3 units the distances are 4 and 2, and 2.6 exceeds 2, so the player pays;
  // exactly beside, both are equal and the other pays.
  return dBack - 1.4f <= dFront;
}

int hitGate(float speed, float maxSpeed) {
  // Half of maxSpeed gives 14; maxSpeed must not be zero.
  return static_cast<int>(std::ceil(speed / maxSpeed * 28));
}

Outcome hit(GameType mode, bool otherPays, float otherHealth) {
  Outcome o;
  const bool survival = mode == GameType::Survival;
  if (!otherPays) {
    o.playerSpeedFactor = 0.8f;
    if (survival) o.turboChange = -10;
    return o;
  }
  if (!survival) {
    o.otherSpeedFactor = 0.5f;
    o.turboChange = 20;
    o.turboCapped = true;
  } else if (otherHealth > 0) {
    o.otherSpeedFactor = 0.8f;
    // From 100, hits leave 74, 48, 22 and -4, so the fourth takes the opponent below zero.
    o.healthChange = -HitDamage;
  }
  return o;
}

float applyToTurbo(const Outcome& o, float turbo) {
  turbo += o.turboChange;
  return o.turboCapped ? std::min(turbo, 100.0f) : turbo;
}

}  // namespace vehicle_contact
