#pragma once
// Tail lights that glow under hard steering, on the light mesh of the player's car. The glow is
// the alpha of the object's own copy of its material's "_TintColor": dark up to a steering
// magnitude of 0.7, brightening to 0.5 at 1.2 and beyond. Braking plays no part.
//
// Content: the object carries a MeshRenderer whose material has "_TintColor".

#include "platform/core/Component.hpp"

class MeshRenderer;

class lucestraceras : public Script {
 public:
  // The glow for a steering value: |steering| - 0.7, kept within 0..0.5.
  static float glowFor(float steering);

  void startUpStep() override;
  void frameStep() override;

 private:
  MeshRenderer* lights = nullptr;
};
