#pragma once
// Energy content exists only in survival races: an object carrying this switches itself off in
// every other mode, in its first frame.

#include "platform/core/Component.hpp"

class desactivarenergia : public Script {
 public:
  void frameStep() override;
};
