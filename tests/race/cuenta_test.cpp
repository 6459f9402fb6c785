#include "race/cuenta.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "tests/game_fixture.hpp"
#include "tests/platform/audio/audio_test_clips.hpp"

namespace {

constexpr float Dt = 1.0f / 60;

// The countdown in front of a camera, with a beep of 0.6 s: long enough to outlast any frame
// below, short enough to end before the next picture's beep.
struct Countdown : GameTest {
  AudioSystem& audio = AudioSystem::install(engine, AudioMode::Silent);
  SceneObject& camera = engine.createObject("Camera");
  SceneObject& object = engine.createObject("Countdown", &camera);
  MeshRenderer& pictures = object.addComponent<MeshRenderer>();
  AudioSource& beep = object.addComponent<AudioSource>();
  cuenta& countdown = object.addComponent<cuenta>();

  Countdown() {
    pictures.setSharedMaterial(std::make_shared<Material>("transparent"));
    beep.setPlayOnAwake(false);
    beep.setClip(clipOfSeconds(0.6));
    countdown.sonido = &beep;
  }
  bool alive() { return engine.find("Countdown") != nullptr; }
  Material& look() { return pictures.material(); }

  // Runs 60 frames a second until `until` seconds, then one frame of `longFrame` seconds (if
  // any), then 60 a second up to 3.9 s; returns the times of the frames that started a beep.
  std::vector<double> beepTimes(double until = 3.9, float longFrame = 0) {
    std::vector<double> times;
    bool wasPlaying = false;
    auto frame = [&](float dt) {
      engine.step(dt);
      const bool playing = beep.isPlaying();
      if (playing && !wasPlaying) times.push_back(engine.time.time);
      wasPlaying = playing;
    };
    while (engine.time.time < until - 1e-6) frame(Dt);
    if (longFrame > 0) frame(longFrame);
    while (engine.time.time < 3.9) frame(Dt);
    return times;
  }
};

struct PictureCase {
  float t;
  float offsetY;  // Main-texture offset selecting the picture.
  float alpha;
  float z;
};

class CountdownPicture : public Countdown, public ::testing::WithParamInterface<PictureCase> {
  void TestBody() override {}
};

struct LongFrameCase {
  double until;
  float longFrame;
  size_t beeps;
};

class CountdownLongFrame : public Countdown, public ::testing::WithParamInterface<LongFrameCase> {
  void TestBody() override {}
};

}  // namespace

TEST_P(CountdownPicture, ShowsThePictureOfItsSecondSlidingOutAndFadingInAndOut) {
  const PictureCase& c = GetParam();
  engine.step(c.t);  // One frame straight to t.
  EXPECT_FLOAT_EQ(look().mainTextureOffset().x, 0);
  EXPECT_FLOAT_EQ(look().mainTextureOffset().y, c.offsetY);
  const math::Color colour = look().color();
  EXPECT_EQ(colour.r, 0);
  EXPECT_EQ(colour.g, 0);
  EXPECT_EQ(colour.b, 0);
  EXPECT_NEAR(colour.a, c.alpha, 1e-5);
  EXPECT_NEAR(object.localPosition().z, c.z, 1e-4);
  EXPECT_EQ(object.localPosition().x, 0);
  EXPECT_EQ(object.localPosition().y, 0);
}

INSTANTIATE_TEST_SUITE_P(Countdown, CountdownPicture,
                         ::testing::Values(PictureCase{0.1f, 0, 0.2f, 3},  // 3, fading in
                                           PictureCase{0.5f, 0, 1, 10},    // 3, opaque
                                           PictureCase{1, 0.75f, 0, 0},    // 2, just begun
                                           PictureCase{1.25f, 0.75f, 0.5f, 7.5f},
                                           PictureCase{2.5f, 0.5f, 1, 10},         // 1
                                           PictureCase{3.75f, 0.25f, 0.5f, 10}));  // GO!

TEST_F(Countdown, BeepsOncePerPictureAThirdOfASecondIntoIt) {
  const std::vector<double> times = beepTimes();
  ASSERT_EQ(times.size(), 4u);
  for (size_t k = 0; k < times.size(); ++k) {
    EXPECT_GE(times[k], k + 1.0 / 3 - 1e-4) << "beep " << k;
    EXPECT_LE(times[k], k + 1.0 / 3 + Dt + 1e-4) << "beep " << k;
  }
}

TEST_P(CountdownLongFrame, AFrameThatSkipsABeepSilencesEveryLaterOne) {
  EXPECT_EQ(beepTimes(GetParam().until, GetParam().longFrame).size(), GetParam().beeps);
}

INSTANTIATE_TEST_SUITE_P(
    Countdown, CountdownLongFrame,
    ::testing::Values(
        LongFrameCase{0.2, 1.0f, 0},    // From before the first beep into the second picture.
        LongFrameCase{2.2, 1.2f, 2},    // Over the third picture's beep into the fourth.
        LongFrameCase{1.2, 0.5f, 4}));  // Past the third but still in the same picture: late.

TEST_F(Countdown, RemovesItsObjectAfterFourSeconds) {
  for (int i = 0; i < 15; ++i) engine.step(0.25f);  // 3.75 s.
  ASSERT_TRUE(alive());
  EXPECT_NEAR(object.localPosition().z, 10, 1e-4);
  engine.step(0.25f);
  EXPECT_FALSE(alive());
}
