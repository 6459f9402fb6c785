#pragma once
// Turns its object about its own axes at `axis` x `CameraRotateSpeed` degrees per second
// (by default 55 about x and 55 about y).

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

class Dump : public Script {
 public:
  float CameraRotateSpeed = 55;  // Scale of the rotation rate.
  math::Vec3 axis{1, 1, 0};      // Degrees per second about x, y, z per unit of the scale.

  void frameStep() override;
};
