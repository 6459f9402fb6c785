#pragma once
// Frame-rate fields that content may set and no step uses.

#include "platform/core/Component.hpp"

class Pantalla : public Script {
 public:
  float fpssmooth = 0;
  float fps = 0;
  int frameCount = 0;
  float dt = 0;
  float dt2 = 0;
  float updateRate = 4;
};
