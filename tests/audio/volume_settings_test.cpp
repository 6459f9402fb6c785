/*
 * Plays the race music and a one-shot effect side by side, applies stored volume settings and
 * compares the level heard, which is the sound's own volume times the gain of its group.
 */
#include <gtest/gtest.h>

#include "audio/musicaplay.hpp"
#include "tests/audio/race_sounds_fixture.hpp"
#include "ui/GameSettings.hpp"

namespace {

struct VolumeSettings : RaceSoundsTest {
  std::shared_ptr<AudioClip> song = clipOfSeconds(30);
  std::shared_ptr<AudioClip> crash = clipOfSeconds(1);
  musicaplay& music = soundObject<musicaplay>("RaceMusic", song);
  AudioSource& musicSource = *music.sceneObject().getComponent<AudioSource>();
  AudioSource& effects = engine.createObject("Horn").addComponent<AudioSource>();

  // Returns -1 when the clip is not playing, a value no expected level equals, so a sound that
  // failed to start fails the comparison.
  float heardOf(const std::shared_ptr<AudioClip>& clip) const {
    for (const PlayingSound& p : audio.playing())
      if (p.clip == clip) return p.heard;
    return -1;
  }
};

TEST_F(VolumeSettings, TheRaceMusicFollowsTheMusicVolumeAndOtherSoundsTheEffectsVolume) {
  musicSource.setVolume(0.55f);
  // Ends the start hold, so the music script starts the song in the next frame.
  carroprincipal::conteo = 0;
  frames(1);
  ASSERT_TRUE(musicSource.isPlaying());
  effects.playOneShot(crash, 0.8f);

  GameSettings settings(engine.store());
  settings.setMusicVolume(0.5f);
  settings.setEffectsVolume(0.25f);
  applySettings(settings, engine);
  // At once, for sounds already playing.
  EXPECT_FLOAT_EQ(heardOf(song), 0.55f * 0.5f);
  EXPECT_FLOAT_EQ(heardOf(crash), 0.8f * 0.25f);

  // And from the store on the next start.
  applySettings(GameSettings(engine.store()), engine);
  EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Music), 0.5f);
  EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Effects), 0.25f);
}

TEST_F(VolumeSettings, DefaultVolumesLeaveEverySoundAtItsOwnLevel) {
  musicSource.setVolume(0.55f);
  carroprincipal::conteo = 0;
  applySettings(GameSettings(engine.store()), engine);
  frames(1);
  effects.playOneShot(crash, 0.8f);
  // Compared exactly, since a gain of 1 must leave the volume unchanged to the last bit.
  EXPECT_EQ(heardOf(song), 0.55f);
  EXPECT_EQ(heardOf(crash), 0.8f);
}

}  // namespace
