#pragma once
// The health bar over an opponent: its width follows the opponent's health, full at 100. A
// taken-down opponent's health is below 0, so its bar turns slightly inside out until the
// opponent leaves the race.

#include "platform/core/Component.hpp"

class enemigo;

class health : public Script {
 public:
  void startUpStep() override;
  void frameStep() override;

 private:
  enemigo* ro = nullptr;  // The driver on the bar's root object.
};
