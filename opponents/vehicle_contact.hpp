#pragma once
// The rules of a contact between the player's vehicle and another one, shared by the player's
// contact response (collisionOBB) and its tests. Which side of the player the other vehicle is
// on decides the push and the sparks; whether it is clearly ahead decides who takes the hit.
// Beside or behind, the other vehicle pays: outside survival it loses half its speed and the
// player earns turbo; in survival it loses speed and health until it is taken down. Clearly
// ahead, the player ran into it and pays: it loses speed and, in survival, energy.

#include "platform/math/math.hpp"

enum class GameType : int32_t;

namespace vehicle_contact {

// Where the other vehicle touches the player.
enum class Side { Right, Front, Left };

// The side from the player's position `p`, its unit `right` and `forward` axes (world space)
// and the other vehicle's position: the nearer of the right and left points, unless the point
// ahead is nearer still.
Side sideOf(math::Vec3 p, math::Vec3 right, math::Vec3 forward, math::Vec3 other);

// Local position of the spark emitter for a contact on `side`.
math::Vec3 sparkPosition(Side side);

// True when the other vehicle is not clearly ahead of the player (beside or behind, within 1.4
// units of the point behind against the point ahead): then it takes the hit.
bool otherTakesTheHit(math::Vec3 p, math::Vec3 forward, math::Vec3 other);

// Live sparks below which a hit counts: ceil(speed / maxSpeed x 28); 0 for a standing player.
int hitGate(float speed, float maxSpeed);

// Sparks each hit emits.
inline constexpr int HitSparks = 30;
// Health an opponent loses per hit in survival.
inline constexpr float HitDamage = 26;

// What one hit does.
struct Outcome {
  float playerSpeedFactor = 1;  // The player's speed is multiplied by this.
  float otherSpeedFactor = 1;   // The other vehicle's speed is multiplied by this.
  float turboChange = 0;        // Added to the turbo reserve (energy in survival).
  float healthChange = 0;       // Added to the other vehicle's health.
  bool turboCapped = false;     // The reserve stops at 100 after the change.
};

// The hit in race mode `mode`; `otherHealth` is the other vehicle's health before it (an
// opponent at 0 or below has nothing left to lose in survival).
Outcome hit(GameType mode, bool otherTakesTheHit, float otherHealth);

// Applies `o` to the reserve: added, and capped at 100 when the outcome says so (survival's
// energy may run below 0; the driving step stops the vehicle then).
float applyToTurbo(const Outcome& o, float turbo);

}  // namespace vehicle_contact
