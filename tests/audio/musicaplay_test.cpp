#include "audio/musicaplay.hpp"

#include <gtest/gtest.h>

#include "tests/audio/race_sounds_fixture.hpp"

namespace {

constexpr float Dt = 1.0f / 60;

struct RaceMusic : RaceSoundsTest {
  std::shared_ptr<AudioClip> song = clipOfSeconds(2);
  musicaplay& music = soundObject<musicaplay>("RaceMusic", song);
  AudioSource& source = *music.sceneObject().getComponent<AudioSource>();

  // One race frame: the driving step counts the hold down before the music looks at it.
  void raceFrame() {
    carroprincipal::conteo -= Dt;
    engine.step(Dt);
  }
};

}  // namespace

TEST_F(RaceMusic, StartsInTheFirstFrameTheStartHoldIsOver) {
  ASSERT_FLOAT_EQ(carroprincipal::conteo, 3);
  int frame = 0;
  while (!source.isPlaying() && frame < 400) {
    raceFrame();
    ++frame;
    if (carroprincipal::conteo > 0) {
      ASSERT_FALSE(source.isPlaying()) << "frame " << frame;
    }
  }
  EXPECT_TRUE(source.isPlaying());
  EXPECT_LE(carroprincipal::conteo, 0);
  EXPECT_GT(carroprincipal::conteo, -Dt) << "not a frame later";
  EXPECT_NEAR(frame * Dt, 3, 2 * Dt) << "about three seconds in";
}

TEST_F(RaceMusic, AStoppedSongStartsAgainOnlyWhileTheRaceRuns) {
  carroprincipal::conteo = 0;
  frames(1, Dt);
  ASSERT_TRUE(source.isPlaying());
  // Played to its end: the next frame starts it again.
  frames(125, Dt);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(playingOf(song), 1);

  // Held again (a lost survival race raises the hold): a stopped song stays stopped.
  carroprincipal::conteo = 50000;
  source.stop();
  frames(30, Dt);
  EXPECT_FALSE(source.isPlaying());
  carroprincipal::conteo = -1;
  frames(1, Dt);
  EXPECT_TRUE(source.isPlaying());
}
