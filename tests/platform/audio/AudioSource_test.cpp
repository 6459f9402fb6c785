/*
 * Drives the audio component inside a real engine with a silent audio system, so playback time
 * advances only when a test steps frames. The first group of tests controls one source directly,
 * the lifetime tests build their own engines, and the last group loads sources from scene files
 * written to a temporary folder. Most results are read through isPlaying, after stepping to just
 * before or just after the moment a sound should end.
 */
#include "platform/audio/AudioSource.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/log.hpp"
#include "tests/platform/audio/audio_test_clips.hpp"

namespace {

// The members depend on their order: the audio system is installed in the engine before the
// speaker and its source are made, and each reference points into the engine declared first.
struct SilentSource : testing::Test {
  Engine engine;
  AudioSystem& audio = AudioSystem::install(engine, AudioMode::Silent);
  SceneObject& speaker = engine.createObject("Speaker");
  AudioSource& source = speaker.addComponent<AudioSource>();

  // Runs frames of 5 ms; the engine advances the audio clock at the end of each.
  void runFor(double seconds) {
    // The small tolerance keeps rounding in the repeated sum from adding a frame: 0.5 s is 100
    // frames, not 101.
    for (double t = 0; t + 1e-9 < seconds; t += 0.005) engine.step(0.005f);
  }
};

}  // namespace

TEST_F(SilentSource, PlaysItsClipUntilItEndsOrIsStopped) {
  source.setClip(clipOfSeconds(1.0));
  EXPECT_FALSE(source.isPlaying());
  source.play();
  runFor(0.5);
  EXPECT_TRUE(source.isPlaying());
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  source.play();
  // Runs ten frames past the end of the one-second clip.
  runFor(1.05);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentSource, PlayWithoutAClipPlaysNothing) {
  source.play();
  EXPECT_FALSE(source.isPlaying());
}

// After 1.2 s in all, the first start would have ended at 1.0 s, so a sound still playing must
// come from the second one. That one is 0.6 s in, and 0.45 s more takes it past its end.
TEST_F(SilentSource, PlayAgainRestartsTheClip) {
  source.setClip(clipOfSeconds(1.0));
  source.play();
  runFor(0.6);
  source.play();
  runFor(0.6);
  EXPECT_TRUE(source.isPlaying());
  runFor(0.45);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentSource, ChangesReachTheClipWhilePlaying) {
  source.setClip(clipOfSeconds(1.0));
  source.play();
  // Doubling the pitch halves the second of sound to 0.5 s, so 0.55 s is enough to finish it.
  source.setPitch(2);
  runFor(0.55);
  EXPECT_FALSE(source.isPlaying());

  source.setLoop(true);
  source.play();
  runFor(3);
  EXPECT_TRUE(source.isPlaying());
  // The pass under way still plays out. The pitch is still 2, so a pass takes 0.5 s and at most
  // that much is left, less than the 0.55 s run next.
  source.setLoop(false);
  runFor(0.55);
  EXPECT_FALSE(source.isPlaying());
}

// The second clip has the same content but is another object, and setting it ends the sound
// without starting a new one.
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
  // At the pitch it started with, the sound ends at 0.5 s, between the two checks at 0.45 and 0.55
  // s. Had the later change to 1 reached it, it would still be playing at the second check.
  runFor(0.45);
  EXPECT_TRUE(source.isPlaying());
  runFor(0.1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentSource, OneShotsPlayOverTheClipAndStopWithIt) {
  source.setClip(clipOfSeconds(0.2));
  source.play();
  source.playOneShot(clipOfSeconds(1.0));
  source.playOneShot(clipOfSeconds(1.0));
  // The 0.2 s clip is over by now, so only the two one-shots can make the source count as playing.
  runFor(0.5);
  EXPECT_TRUE(source.isPlaying());
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  source.playOneShot(nullptr);
  EXPECT_FALSE(source.isPlaying());
}

// One number goes to both setters because their ranges differ: 1.5 is cut to 1 as a volume but
// kept as a pitch. Values outside a range move to its nearest end.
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

// No frames run in this test, so a silent source cannot be explained by its clip reaching the end.
TEST_F(SilentSource, DisablingTheSourceOrItsObjectSilencesItAndKeepsItSilent) {
  source.setClip(clipOfSeconds(1.0));
  source.setLoop(true);
  source.play();
  source.setEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  // Both ways of starting a sound have to be ignored while the source is disabled.
  source.play();
  source.playOneShot(clipOfSeconds(1.0));
  EXPECT_FALSE(source.isPlaying());

  source.setEnabled(true);
  source.setPlayOnAwake(false);
  source.play();
  speaker.setActive(false);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(SilentSource, PlayOnAwakeStartsTheClipEachTimeTheSourceIsEnabled) {
  source.setClip(clipOfSeconds(1.0));
  source.setLoop(true);
  // The source was enabled before it had a clip, so it is switched off and on again to trigger the
  // start.
  source.setEnabled(false);
  source.setEnabled(true);
  EXPECT_TRUE(source.isPlaying());
  source.setPlayOnAwake(false);
  source.setEnabled(false);
  source.setEnabled(true);
  EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSourceLifetime, ADestroyedSourceFreesItsVoices) {
  Engine engine;
  // With a single voice, the second source can play only after the first has given its voice back.
  AudioSystem::install(engine, AudioMode::Silent, 1);
  SceneObject& car = engine.createObject("Car");
  auto& motor = car.addComponent<AudioSource>();
  motor.setClip(clipOfSeconds(1.0));
  motor.setLoop(true);
  motor.play();
  engine.destroyNow(car);

  // A loop is never cut for a new sound, so the voice is free only if the source let it go.
  auto& music = engine.createObject("Music").addComponent<AudioSource>();
  music.setClip(clipOfSeconds(1.0));
  music.play();
  EXPECT_TRUE(music.isPlaying());
}

TEST(AudioSourceLifetime, AnEngineWithoutAnAudioSystemGetsOneOnFirstPlay) {
  // Set before the engine exists, so the audio system created by the first play runs silent and
  // needs no sound device.
  ScopedEnv off("RACER_AUDIO", "off");
  Engine engine;
  auto& music = engine.createObject("Music").addComponent<AudioSource>();
  EXPECT_EQ(engine.module<AudioSystem>(), nullptr);
  music.setClip(clipOfSeconds(1.0));
  music.play();
  ASSERT_NE(engine.module<AudioSystem>(), nullptr);
  EXPECT_TRUE(engine.module<AudioSystem>()->silent());
  EXPECT_TRUE(music.isPlaying());
}

namespace {

// Builds a small content folder with one good sound, one text file posing as a sound, and a build
// list whose only scene is rewritten for each load. Member order matters: the folder path comes
// first, the environment variable is set from it, and only then is the engine created. The process
// id keeps parallel runs in separate folders.
struct AudioSourceContent : testing::Test {
  void SetUp() override {
    std::filesystem::create_directories(root / "sounds");
    std::filesystem::create_directories(root / "scenes");
    writeWav(root / "sounds" / "beep.wav", *clipOfSeconds(0.5));
    std::ofstream(root / "sounds" / "broken.wav") << "not a sound";
    std::ofstream(root / "build.json") << R"({"scenes": [{"name": "T", "file": "scenes/t.json"}]})";
    engine.sceneLoader().loadBuildList(root / "build.json");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  // Loads a scene file holding `objects` as the game would; returns the error ("" when none).
  std::string load(const std::string& objects) {
    // Replaces the scene from the previous call. The temporary stream closes at the end of the
    // statement, so the file is complete before the engine reads it.
    std::ofstream(root / "scenes" / "t.json") << R"({"objects": )" << objects << "}";
    testing::internal::CaptureStderr();
    engine.loadScene("T");
    // Has to run before lastError is read and before callers look up the scene's objects.
    engine.flushSceneLoads();
    testing::internal::GetCapturedStderr();
    return engine.sceneLoader().lastError;
  }

  std::filesystem::path root = std::filesystem::path(testing::TempDir()) /
                               ("racer_audio_content_" + std::to_string(getpid()));
  ScopedEnv content{"RACER_CONTENT", root.c_str()};
  Engine engine;
  AudioSystem& audio = AudioSystem::install(engine, AudioMode::Silent);
};

}  // namespace

TEST_F(AudioSourceContent, FieldsComeFromTheSceneFile) {
  // Asserted rather than expected, because the lookups below dereference their results and need
  // the scene to have loaded.
  ASSERT_EQ(load(R"([
    {"name": "Beeper", "components": [{"type": "AudioSource", "fields": {
      "clip": "beep", "loop": false, "volume": 0.3, "pitch": 2, "spatial": true,
      "minDistance": 5, "maxDistance": 80, "playOnAwake": true}}]},
    {"name": "Music", "components": [{"type": "AudioSource", "fields": {
      "clip": "sounds/beep.wav", "loop": true, "playOnAwake": false}}]}
  ])"),
            "");
  auto& beeper = *engine.find("Beeper")->getComponent<AudioSource>();
  auto& music = *engine.find("Music")->getComponent<AudioSource>();
  ASSERT_NE(beeper.clip(), nullptr);
  // The short name and the relative path lead to the same file, so both sources must hold the same
  // clip object.
  EXPECT_EQ(beeper.clip(), music.clip()) << "one asset, loaded once";
  EXPECT_DOUBLE_EQ(beeper.clip()->duration(), 0.5);
  EXPECT_FLOAT_EQ(beeper.volume(), 0.3f);
  EXPECT_TRUE(beeper.spatial());
  EXPECT_FLOAT_EQ(beeper.minDistance(), 5);
  EXPECT_FLOAT_EQ(beeper.maxDistance(), 80);
  EXPECT_TRUE(music.loop());

  // The beeper started on load and, at pitch 2, lasts a quarter second.
  EXPECT_TRUE(beeper.isPlaying());
  EXPECT_FALSE(music.isPlaying());
  // 60 frames of 5 ms are 0.3 s, just past the 0.25 s end.
  for (int i = 0; i < 60; ++i) engine.step(0.005f);
  EXPECT_FALSE(beeper.isPlaying());
}

TEST_F(AudioSourceContent, ABadOrMissingClipLogsOneLineAndPlaysSilence) {
  struct Case {
    const char* clip;
    std::string line;
  } cases[] = {
      {"broken", "warning: " + (root / "sounds" / "broken.wav").string() +
                     ": not a sound file this game reads (Format not recognised.); the sound "
                     "stays silent"},
      {"missing", "warning: " + (root / "sounds" / "missing.wav").string() +
                      ": cannot read the file; the sound stays silent"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    // The sink writes into a vector local to this pass. The previous sink is put back before the
    // assertions, because a failing one leaves the test at once and would leave the log pointing
    // at a dead vector.
    LogSink previous = setLogSink([&lines](const std::string& l) { lines.push_back(l); });
    // Two objects name the same bad sound: still one line, and the scene loads.
    std::string error = load(std::string(R"([{"name": "A", "components": [)") +
                             R"({"type": "AudioSource", "fields": {"clip": ")" + c.clip +
                             R"("}}]}, {"name": "B", "components": [)" +
                             R"({"type": "AudioSource", "fields": {"clip": ")" + c.clip +
                             R"(", "playOnAwake": false}}]}])");
    setLogSink(previous);
    EXPECT_EQ(error, "") << c.clip;
    ASSERT_EQ(lines.size(), 1u) << c.clip;
    EXPECT_EQ(lines[0], c.line);
    // Looked up anew on each pass, since each load brings its own objects.
    auto& a = *engine.find("A")->getComponent<AudioSource>();
    auto& b = *engine.find("B")->getComponent<AudioSource>();
    ASSERT_NE(a.clip(), nullptr) << c.clip;
    // A sound that fails to load still yields a clip, one with no frames, so the source can be
    // used without a null check.
    EXPECT_EQ(a.clip()->frameCount(), 0u) << c.clip;
    // B does not start by itself, so both kinds of start are tried by hand; A covers the start on
    // load.
    b.play();
    b.playOneShot(b.clip());
    EXPECT_FALSE(a.isPlaying()) << c.clip;
    EXPECT_FALSE(b.isPlaying()) << c.clip;
    EXPECT_TRUE(audio.playing().empty()) << c.clip;
  }
}
