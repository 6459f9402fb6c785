#pragma once
// Circles the player's vehicle: every frame the object turns 3 degrees about the vertical
// through the vehicle's position. The step is per frame, so the orbit is quicker at higher
// frame rates. Does nothing while there is no player's vehicle.

#include "platform/core/Component.hpp"

class codigocubo : public Script {
 public:
  static constexpr float DegreesPerFrame = 3;

  void frameStep() override;
};
