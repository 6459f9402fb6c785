/*
 * Turns the player's steering into the volume of this object's audio source every frame; playback
 * itself is not started here.
 */
#include "audio/sonidogomas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered = registerType<sonidogomas>("sonidogomas");

float sonidogomas::squealVolume(float steering) {
  // Steering of -1 gives 0.3; the 0.5 cap needs a magnitude of 1.2.
  return std::clamp(std::abs(steering) - 0.7f, 0.0f, 0.5f);
}

void sonidogomas::frameStep() {
  if (AudioSource* source = sceneObject().getComponent<AudioSource>())
    source->setVolume(squealVolume(carroprincipal::steering));
}
