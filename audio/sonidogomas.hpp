#pragma once
// Tyre squeal: silent until the player steers beyond 0.7 of full lock, then louder the harder
// the steering, up to half volume.

#include "platform/core/Component.hpp"

class sonidogomas : public Script {
 public:
  // Squeal level for a steering amount: |steering| - 0.7, kept within 0..0.5.
  static float squealVolume(float steering);

  void frameStep() override;
};
