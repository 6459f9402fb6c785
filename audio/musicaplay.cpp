/*
 * Checks the start hold and the object's own audio source anew each frame, keeping no state of its
 * own.
 */
#include "audio/musicaplay.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered = registerType<musicaplay>("musicaplay");

void musicaplay::startUpStep() {
  if (AudioSource* source = sceneObject().getComponent<AudioSource>())
    source->setGroup(AudioGroup::Music);
}

void musicaplay::frameStep() {
  // A count above 0 only prevents a start; music that is already playing is not stopped here.
  if (carroprincipal::conteo > 0) return;
  AudioSource* source = sceneObject().getComponent<AudioSource>();
  if (source && !source->isPlaying()) source->play();
}
