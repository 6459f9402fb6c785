#pragma once
// Keeps a background renderer drawn: after every frame's per-frame steps it enables
// `myMeshRederer`, whatever switched it off during the frame.

#include "platform/core/Component.hpp"

class MeshRenderer;

class fondo : public Script {
 public:
  MeshRenderer* myMeshRederer = nullptr;  // The renderer to keep enabled.

  void afterFrameStep() override;
};
