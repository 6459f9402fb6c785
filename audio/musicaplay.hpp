#pragma once
// The race music: starts once the start hold is over and starts again whenever it has
// stopped, but never while the race holds the vehicles.

#include "platform/core/Component.hpp"

class musicaplay : public Script {
 public:
  // The music plays in the music volume group.
  void startUpStep() override;
  void frameStep() override;
};
