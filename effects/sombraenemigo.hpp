#pragma once
// An opponent's ground shadow, on an object below the opponent's vehicle. Every frame a ray
// from the vehicle straight down looks for the drivable ground (layer 12): the shadow drops to
// it and lies along it as the player's does (without lifting the vehicle); an opponent with no
// ground below it is put back on the waypoint it reached last. In a run nobody watches
// (headless, without a trace) the shadow itself stays where it is.
//
// Content: the vehicle root carries the opponent driver (enemigo); the shadow is made as for
// the player's (see sombra).

#include <cstdint>

#include "platform/core/Component.hpp"

class enemigo;

class sombraenemigo : public Script {
 public:
  // Layers the ray takes for ground: the drivable surfaces only.
  static uint32_t groundMask();

  void startUpStep() override;
  void frameStep() override;

 private:
  enemigo* driver = nullptr;  // The opponent driver on the vehicle root.
};
