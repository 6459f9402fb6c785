/*
 * Checks that a group's gain multiplies the level of the sounds in that group, both those already
 * playing and those started later. Sounds are started on a silent system, and the result is read
 * back from its list of playing sounds.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.hpp"
#include "tests/platform/audio/audio_test_clips.hpp"

namespace {

VoiceSettings inGroup(AudioGroup group, float volume) {
  VoiceSettings s;
  s.group = group;
  s.volume = volume;
  s.loop = true;
  return s;
}

// Gives the first match, so a test should play one sound per group. The -1 lies outside the range
// of levels and marks a group with nothing playing.
float heardOf(const AudioSystem& audio, AudioGroup group) {
  for (const PlayingSound& p : audio.playing())
    if (p.settings.group == group) return p.heard;
  return -1;
}

TEST(AudioGroups, AGroupGainScalesItsSoundsAtOnceAndLeavesTheOtherGroupAlone) {
  AudioSystem audio(AudioMode::Silent);
  audio.play(clipOfSeconds(1), inGroup(AudioGroup::Music, 0.5f));
  audio.play(clipOfSeconds(1), inGroup(AudioGroup::Effects, 0.8f));
  EXPECT_FLOAT_EQ(heardOf(audio, AudioGroup::Music), 0.5f);

  audio.setGroupGain(AudioGroup::Music, 0.4f);
  // 0.5 of the voice times 0.4 of the group.
  EXPECT_FLOAT_EQ(heardOf(audio, AudioGroup::Music), 0.2f);
  EXPECT_FLOAT_EQ(heardOf(audio, AudioGroup::Effects), 0.8f);
  // The voice keeps its own level; only what is heard changes.
  EXPECT_FLOAT_EQ(audio.playing()[0].settings.volume, 0.5f);

  audio.setGroupGain(AudioGroup::Effects, 0);
  EXPECT_FLOAT_EQ(heardOf(audio, AudioGroup::Effects), 0);
}

TEST(AudioGroups, SoundsStartedLaterTakeTheGainAndGainsStayInRange) {
  struct Case {
    float gain, heard;
  } cases[] = {{0.25f, 0.25f}, {1.7f, 1.0f}, {-0.3f, 0.0f}, {std::nanf(""), 0.0f}};
  for (const Case& c : cases) {
    AudioSystem audio(AudioMode::Silent);
    audio.setGroupGain(AudioGroup::Effects, c.gain);
    audio.play(clipOfSeconds(1), inGroup(AudioGroup::Effects, 1));
    EXPECT_FLOAT_EQ(heardOf(audio, AudioGroup::Effects), c.heard) << c.gain;
  }
}

}  // namespace
