#pragma once
// The start countdown on screen: four pictures, one a second (3, 2, 1, GO!), each sliding ten
// units away from the camera along the object's local z in the first third of its second while
// it fades in and out, and each announced by one beep. After four seconds the countdown
// removes its object. It is only a display: the vehicles are held by the start hold of the
// player's vehicle (`carroprincipal::conteo`), which runs on its own clock.
//
// Content: a renderer whose material's main texture holds the four pictures stacked, tiled so
// one quarter fills the object, and a sound source whose clip is the beep.

#include <cstdint>

#include "platform/core/Component.hpp"

class AudioSource;
class MeshRenderer;

class cuenta : public Script {
 public:
  AudioSource* sonido = nullptr;  // The source whose clip is the beep.

  void startUpStep() override;
  void frameStep() override;

 private:
  float conteo = 0;         // Seconds since the countdown started.
  float posicionz = 0;      // Local z of the picture, 0 to 10.
  int32_t sonidocount = 0;  // Beeps played so far.
  MeshRenderer* pictures = nullptr;
};
