#pragma once
// A pickup lying on the track, and the owner of the shared turbo reserve: in circuit and time
// races `Turbo` is what the turbo key spends, in survival it is the player's energy. The
// pickup's collection step is still to be built; the reserve is in use already.

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

enum class itemType : int32_t { Turbo = 0, Vida = 1 };

class item : public Script {
 public:
  static inline float Turbo = 0;  // Turbo reserve (circuit, time) or energy (survival), 0..100.
  static inline float Vida = 0;   // Raised by Vida pickups.

  itemType tipo = itemType::Turbo;  // Kind of pickup.
  float rango = 5;                  // Reach along each world axis.
  float cantidad = 5;               // Amount added.

 private:
  math::Vec3 mypos, carpos;
};
