#pragma once
// Turns its object about its own y axis at `rotationSpeed` degrees per second.

#include "platform/core/Component.hpp"

class ObjectRotator : public Script {
 public:
  float rotationSpeed = 10;  // Degrees per second about the own y axis.

  void frameStep() override;
};
