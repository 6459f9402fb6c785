/*
 * Sets the steering, steps one frame and reads the tyre sound's level, which is the steering's
 * size less 0.7, kept between 0 and 0.5.
 */
#include "audio/sonidogomas.hpp"

#include <gtest/gtest.h>

#include "tests/audio/race_sounds_fixture.hpp"

TEST_F(RaceSoundsTest, TyresSquealOnlyBeyondSevenTenthsOfFullSteering) {
  auto& squeal = soundObject<sonidogomas>("TyreSound", clipOfSeconds(1));
  AudioSource& source = *squeal.sceneObject().getComponent<AudioSource>();
  struct Case {
    float steering, volume;
  } cases[] = {{0, 0},    {0.5f, 0},  {0.7f, 0},    {-0.7f, 0}, {0.8f, 0.1f},
               {1, 0.3f}, {-1, 0.3f}, {1.2f, 0.5f}, {2, 0.5f},  {-4, 0.5f}};
  // Steering of 0.8 gives 0.1, and from 1.2 on, either way, the level stays at 0.5.
  for (const Case& c : cases) {
    carroprincipal::steering = c.steering;
    frames(1);
    EXPECT_NEAR(source.volume(), c.volume, 1e-6) << "steering " << c.steering;
  }
}
