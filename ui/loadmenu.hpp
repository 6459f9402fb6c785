#pragma once
// In the start-up scene: every run opens the main menu at its start screen, a second after
// start-up.

#include "platform/core/Component.hpp"

class loadmenu : public Script {
 public:
  float delay = 0;  // Seconds counted up to the menu load; -50 once it is asked for.

  void startUpStep() override;
  void frameStep() override;
};
