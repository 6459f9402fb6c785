#pragma once
// Turns its object about its own x, y and z axes at `speed` degrees per second, from a random
// starting phase: at start-up it is turned once by `speed` times one uniform draw from [0, 1].

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

class Rotate : public Script {
 public:
  math::Vec3 speed{0, 0, 0};  // Degrees per second about the own x, y and z axes.

  void startUpStep() override;
  void frameStep() override;
};
