/*
 * Sends requests through the static functions of the sound service and counts what the silent
 * audio system then has playing. A crash or hard crash sets a delay of 1 that falls by 5 a second,
 * so the same request is refused for 0.2 s, while pickups have no such lockout. The service must
 * exist and have taken its clips before a request can be heard; without one, requests do nothing.
 */
#include "audio/sonidos.hpp"

#include <gtest/gtest.h>

#include <set>

#include "tests/audio/race_sounds_fixture.hpp"

namespace {

constexpr float Dt = 0.01f;

struct SoundService : RaceSoundsTest {
  // Three seconds outlast the longest gap between two requests, so the first sound is still
  // playing when they are counted.
  std::shared_ptr<AudioClip> crash = clipOfSeconds(3), hardCrash = clipOfSeconds(3),
                             pickup = clipOfSeconds(3);
  sonidos& service = [this]() -> sonidos& {
    SceneObject& o = engine.createObject("RaceSounds");
    o.addComponent<AudioSource>().setPlayOnAwake(false);
    auto& s = o.addComponent<sonidos>();
    s.choque = crash;
    s.choquefuerte = hardCrash;
    s.item = pickup;
    s.creationStep();  // Picks up the clips set here, as content sets them before it runs.
    return s;
  }();
  AudioSource& source = *service.sceneObject().getComponent<AudioSource>();
};

}  // namespace

// After 0.15 s the delay is still 1 - 0.75 = 0.25 and the second crash is refused; after 0.25 s it
// is -0.25 and the crash plays.
TEST_F(SoundService, RequestsInsideTheLockoutPlayOneSound) {
  struct Row {
    const char* what;
    void (*request)();
    int framesApart;
    long sounds;
  } rows[] = {
      {"crash, same frame", &sonidos::playchoque, 0, 1},
      {"crash, 0.1 s apart", &sonidos::playchoque, 10, 1},
      {"crash, 0.15 s apart", &sonidos::playchoque, 15, 1},
      {"crash, 0.25 s apart", &sonidos::playchoque, 25, 2},
      {"crash, 1 s apart", &sonidos::playchoque, 100, 2},
      {"hard crash, 0.1 s apart", &sonidos::playchoquefuerte, 10, 1},
      {"hard crash, 0.25 s apart", &sonidos::playchoquefuerte, 25, 2},
      {"pickup, same frame", &sonidos::playitem, 0, 2},
      {"pickup, 0.1 s apart", &sonidos::playitem, 10, 2},
  };
  for (const Row& r : rows) {
    // Silences the previous row's sounds, which would otherwise be counted again.
    source.stop();
    frames(120, Dt);  // Well clear of any earlier lockout.
    r.request();
    frames(r.framesApart, Dt);
    r.request();
    const auto& clip = r.request == &sonidos::playchoque         ? crash
                       : r.request == &sonidos::playchoquefuerte ? hardCrash
                                                                 : pickup;
    EXPECT_EQ(playingOf(clip), r.sounds) << r.what;
  }
}

// No frame runs between the three requests, so a lockout shared by the crashes would swallow the
// second.
TEST_F(SoundService, TheFirstRequestsOfARacePlayAtOnceAndTheLockoutsAreSeparate) {
  sonidos::playchoque();
  sonidos::playchoquefuerte();
  sonidos::playitem();
  EXPECT_EQ(playingOf(crash), 1);
  EXPECT_EQ(playingOf(hardCrash), 1) << "a crash does not lock out a hard crash";
  EXPECT_EQ(playingOf(pickup), 1);
}

TEST_F(SoundService, LockoutsFallByFiveASecondAndAreNotClamped) {
  sonidos::playchoque();
  frames(10, Dt);
  auto delay = [] {
    // Read by name through the type registry, at each call, so the value is current after the
    // frames.
    return TypeRegistry::instance().find("sonidos")->staticField("delay")->write().get<float>();
  };
  EXPECT_NEAR(delay(), 0.5f, 1e-4);
  frames(90, Dt);
  EXPECT_NEAR(delay(), -4.0f, 1e-3);
}

TEST_F(SoundService, CrashesPlayAtTheirVolumesAndPickupsAtOneOfFourPitches) {
  sonidos::playchoque();
  sonidos::playchoquefuerte();
  auto sounds = audio.playing();
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_FLOAT_EQ(sounds[0].settings.volume, 0.8f);
  EXPECT_FLOAT_EQ(sounds[1].settings.volume, 0.9f);

  source.stop();
  std::set<float> pitches;
  // If the four pitches are equally likely, 200 draws all but rule out missing one.
  for (int i = 0; i < 200; ++i) {
    sonidos::playitem();
    auto now = audio.playing();
    ASSERT_FALSE(now.empty());
    EXPECT_FLOAT_EQ(now.back().settings.volume, 0.9f);
    pitches.insert(now.back().settings.pitch);
    EXPECT_FLOAT_EQ(source.pitch(), 1) << "the source goes back to pitch 1";
    // Leaves nothing playing, so back() in the next round is the pickup just requested.
    source.stop();
  }
  EXPECT_EQ(pitches, (std::set<float>{1, 2, 3, 4}));
}

TEST_F(SoundService, RequestsWithoutAServiceAreIgnored) {
  // The fixture's service and source refer into this object and must not be used from here on.
  engine.destroyNow(service.sceneObject());
  EXPECT_EQ(TypeRegistry::instance().find("sonidos")->staticField("yo")->write(), nullptr)
      << "the service's object is forgotten when it goes";
  sonidos::playchoque();
  sonidos::playchoquefuerte();
  sonidos::playitem();
  EXPECT_TRUE(audio.playing().empty());
}

// A plain test without the fixture, so no service is created; it passes by getting through the
// calls.
TEST(SoundServiceUnset, RequestsBeforeAnyServiceExistsDoNothing) {
  TypeRegistry::instance().resetAllStatics();
  sonidos::playchoque();
  sonidos::playchoquefuerte();
  sonidos::playitem();
  SUCCEED();
}
