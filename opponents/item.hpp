#pragma once
// A pickup lying on the track, and the owner of the shared turbo reserve: in circuit and time
// races `Turbo` is what the turbo key spends, in survival it is the player's energy. When the
// player's vehicle comes within `rango` of a pickup along every world axis, the pickup adds its
// `cantidad` to the reserve (or to `Vida`) and is gone for the rest of the race. Opponents
// drive through pickups.

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

enum class itemType : int32_t { Turbo = 0, Vida = 1 };

class item : public Script {
 public:
  static inline float Turbo = 0;  // Turbo reserve (circuit, time) or energy (survival), 0..100.
  static inline float Vida = 0;   // Raised by Vida pickups.
  // Pickups the player has taken since the program started (the race report counts a race's).
  static inline int32_t taken = 0;

  itemType tipo = itemType::Turbo;  // Kind of pickup.
  float rango = 5;                  // Reach along each world axis.
  float cantidad = 5;               // Amount added.

  void frameStep() override;

  // True when `car` lies strictly within `reach` of `at` along each world axis.
  static bool inReach(math::Vec3 at, math::Vec3 car, float reach);

 private:
  math::Vec3 mypos, carpos;
};
