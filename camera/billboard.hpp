#pragma once
// Turns its object to face the race camera every frame (labels, sprites).

#include "platform/core/Component.hpp"

class billboard : public Script {
 public:
  void frameStep() override;
};
