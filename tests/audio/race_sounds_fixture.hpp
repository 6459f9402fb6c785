#pragma once
// A game test with a silent audio system and the player's vehicle as the sound scripts see it:
// `carro` names an object whose (disabled) controller holds the brake factor and turbo boost.

#include <algorithm>
#include <memory>

#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "tests/game_fixture.hpp"
#include "tests/platform/audio/audio_test_clips.hpp"
#include "vehicle/carroprincipal.hpp"

struct RaceSoundsTest : GameTest {
  RaceSoundsTest() {
    player.setEnabled(false);  // Only its fields are read; it does not drive.
    carroprincipal::carro = &car;
  }

  // An object with a sound source (2D, not playing by itself) and script T.
  template <class T>
  T& soundObject(const std::string& name, std::shared_ptr<AudioClip> clip = nullptr) {
    SceneObject& o = engine.createObject(name);
    auto& source = o.addComponent<AudioSource>();
    source.setPlayOnAwake(false);
    source.setClip(std::move(clip));
    return o.addComponent<T>();
  }
  // How many sounds of `clip` play now.
  long playingOf(const std::shared_ptr<AudioClip>& clip) const {
    auto all = audio.playing();
    return std::count_if(all.begin(), all.end(),
                         [&](const PlayingSound& s) { return s.clip == clip; });
  }

  AudioSystem& audio = AudioSystem::install(engine, AudioMode::Silent);
  SceneObject& car = engine.createObject("Player");
  carroprincipal& player = car.addComponent<carroprincipal>();
};
