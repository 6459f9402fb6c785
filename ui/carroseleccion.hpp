#pragma once
// On each candidate vehicle of a race scene: keeps the vehicle the player chose ("Car") and
// switches every other candidate off before any vehicle script starts.

#include "platform/core/Component.hpp"

class carroseleccion : public Script {
 public:
  int carronumero = 0;  // The vehicle number this candidate stands for.

  void startUpStep() override;
  // Runs before the vehicle scripts on the same object, so a switched-off candidate never starts
  // them.
  int startOrder() const override { return -100; }
};
