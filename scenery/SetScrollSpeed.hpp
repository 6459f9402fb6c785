#pragma once
// Runs a timer at `speed` units per second (backwards with `flipDirection`, without limit) and
// hands it every frame to the "_EnvTimer" property of this object's own material copy, so the
// "scroll" shader slides the texture (water, a running advertising board).

#include "platform/core/Component.hpp"

class MeshRenderer;

class SetScrollSpeed : public Script {
 public:
  bool flipDirection = false;  // Runs the timer backwards.
  float speed = 0;             // Timer units per second.
  float timer = 0;             // The accumulated timer value.

  void creationStep() override;
  void frameStep() override;

 private:
  MeshRenderer* renderer_ = nullptr;
};
