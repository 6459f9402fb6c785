/*
 * Checks a single audio source: its clip, its one-shots laid over the clip, and its volume and
 * pitch limits. Each test starts sounds on the source, moves a silent audio system forward through
 * runFor(), and then asks isPlaying(), so time passes only when a test advances it. Waits are
 * chosen a little before or after the moment a sound should end, which leaves room for the
 * rounding of whole frames.
 */
#include "platform/AudioSource.hpp"

#include <gtest/gtest.h>

#include "tests/platform/audio_test_clips.hpp"

namespace {

void runFor(AudioSystem& audio, double seconds, float frame = 1.0f / 200) {
  for (double t = 0; t + 1e-9 < seconds; t += frame) audio.advance(frame);
}

struct SilentSource : testing::Test {
  AudioSystem audio{AudioMode::Silent};
  AudioSource source{audio};
};

}  // namespace

TEST_F(SilentSource, PlaysItsClipUntilItEndsOrIsStopped) {
  source.setClip(clipOfSeconds(1.0));
  EXPECT_FALSE(source.isPlaying());
  source.play();
  runFor(audio, 0.5);
  EXPECT_TRUE(source.isPlaying());
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  source.play();
  runFor(audio, 1.05);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentSource, PlayWithoutAClipPlaysNothing) {
  source.play();
  EXPECT_FALSE(source.isPlaying());
}

// Without the restart the clip would end at 1.0 s, before the check at 1.2 s. Restarted at 0.6 s
// it has 0.4 s left there, and the last 0.45 s finish it.
TEST_F(SilentSource, PlayAgainRestartsTheClip) {
  source.setClip(clipOfSeconds(1.0));
  source.play();
  runFor(audio, 0.6);
  source.play();
  runFor(audio, 0.6);
  EXPECT_TRUE(source.isPlaying());
  runFor(audio, 0.45);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentSource, ChangesReachTheClipWhilePlaying) {
  source.setClip(clipOfSeconds(1.0));
  source.play();
  source.setPitch(2);
  // At pitch 2 the one-second clip lasts 0.5 s. The pitch stays at 2 for the looping half below,
  // so there too 0.55 s covers the rest of the current pass.
  runFor(audio, 0.55);
  EXPECT_FALSE(source.isPlaying());

  source.setLoop(true);
  source.play();
  runFor(audio, 3);
  EXPECT_TRUE(source.isPlaying());
  source.setLoop(false);
  runFor(audio, 0.55);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentSource, ANewClipStopsTheOldOne) {
  source.setClip(clipOfSeconds(1.0));
  source.play();
  source.setClip(clipOfSeconds(1.0));
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentSource, AOneShotCountsAsPlayingAndKeepsThePitchItStartedWith) {
  // A pickup sound: random pitch, one shot, pitch straight back to 1.
  source.setPitch(2);
  source.playOneShot(clipOfSeconds(1.0), 0.9f);
  source.setPitch(1);
  // A one-shot begun at pitch 2 ends after 0.5 s. If it followed the later change to 1, it would
  // still be playing at 0.55 s.
  runFor(audio, 0.45);
  EXPECT_TRUE(source.isPlaying());
  runFor(audio, 0.1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentSource, OneShotsPlayOverTheClipAndStopWithIt) {
  source.setClip(clipOfSeconds(0.2));
  source.play();
  source.playOneShot(clipOfSeconds(1.0));
  source.playOneShot(clipOfSeconds(1.0));
  runFor(audio, 0.5);
  // The 0.2 s clip is over by now, so this answer comes from the one-shots alone.
  EXPECT_TRUE(source.isPlaying());
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  source.playOneShot(nullptr);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentSource, VolumeAndPitchAreHeldInTheirRanges) {
  struct Case {
    float set, volume, pitch;
  } cases[] = {
      {0.5f, 0.5f, 0.5f},
      {1.5f, 1.0f, 1.5f},
      {-0.2f, 0.0f, AudioSystem::MinPitch},
      {20.0f, 1.0f, AudioSystem::MaxPitch},
  };
  for (const Case& c : cases) {
    source.setVolume(c.set);
    source.setPitch(c.set);
    EXPECT_FLOAT_EQ(source.volume(), c.volume) << c.set;
    EXPECT_FLOAT_EQ(source.pitch(), c.pitch) << c.set;
  }
}

TEST(AudioSourceLifetime, ADestroyedSourceFreesItsVoices) {
  AudioSystem audio(AudioMode::Silent, 1);
  {
    AudioSource engine(audio);
    engine.setClip(clipOfSeconds(1.0));
    engine.setLoop(true);
    engine.play();
  }
  // A loop is never cut for a new sound, so the voice is free only if the source let it go.
  AudioSource music(audio);
  music.setClip(clipOfSeconds(1.0));
  music.play();
  EXPECT_TRUE(music.isPlaying());
}
