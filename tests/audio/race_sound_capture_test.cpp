// The race sounds as a player hears them: the engine, the music and a crash played through a
// real OpenAL Soft device whose output is its wave-file writer, then picked out of the file.
// As in the platform's capture test, the playing happens in a fresh child process (OpenAL reads
// its configuration once per process) and this process only listens to the file.
//
// What is checked: the engine's pitch drops at a gear change by the gear table's ratio; the
// music (the only stereo sound) is absent during the start hold and present after it; the
// crash clip is found where it was asked for and nowhere before.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>
#include <vector>

#include "audio/enginesound.hpp"
#include "audio/musicaplay.hpp"
#include "audio/sonidos.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

constexpr int Rate =
    44100;  // The clips' own rate, so the capture lines up with them sample by sample.
constexpr float Frame = 0.01f;
constexpr float Hold = 2.0f;          // Start hold: the music starts when it is over.
constexpr float GearChangeAt = 1.0f;  // Seconds in: the speed crosses a gear change.
constexpr float CrashAt = 3.0f;
constexpr float RaceEnds = 3.8f;
// Falcon's gear table; 575 is near the top of second gear, 600 just into third.
const std::vector<float> Gears = {240, 590, 980, 1400, 2030};
constexpr float SpeedBefore = 575, SpeedAfter = 600;

std::filesystem::path capturePath() {
  const char* name = "RACER_TEST_RACE_CAPTURE";
  if (const char* path = std::getenv(name)) return path;
  auto path = std::filesystem::path(testing::TempDir()) /
              ("racer_race_capture_" + std::to_string(getpid()) + ".wav");
  setenv(name, path.c_str(), 1);
  return path;
}

AudioSource& sourceOn(Engine& engine, const std::string& name, const std::string& clip) {
  SceneObject& o = engine.createObject(name);
  auto& s = o.addComponent<AudioSource>();
  if (!clip.empty()) s.setClip(engine.assets.get<AudioClip>(clip));
  return s;
}

// The child's whole life: a few seconds of race in real time, then close the writer.
[[noreturn]] void raceIntoWaveWriter(const std::filesystem::path& conf) {
  unsetenv("RACER_AUDIO");
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  int code = 0;
  {
    TypeRegistry::instance().resetAllStatics();
    Engine engine;
    AudioSystem& audio = AudioSystem::install(engine, AudioMode::Auto);
    if (audio.silent()) std::exit(2);

    SceneObject& car = engine.createObject("Player");
    car.addComponent<carroprincipal>().setEnabled(false);
    carroprincipal::carro = &car;

    AudioSource& engineSource = sourceOn(engine, "EngineSound", "engine_loop");
    engineSource.setLoop(true);
    engineSource.setVolume(0);
    engineSource.play();
    engineSource.sceneObject().addComponent<enginesound>().cambiosdevelocidad = Gears;

    AudioSource& music = sourceOn(engine, "RaceMusic", "music_loop");
    music.setLoop(true);
    music.setVolume(0.55f);
    music.sceneObject().addComponent<musicaplay>();

    sourceOn(engine, "RaceSounds", "");
    auto& service = engine.find("RaceSounds")->addComponent<sonidos>();
    service.choque = engine.assets.get<AudioClip>("crash");
    service.choquefuerte = engine.assets.get<AudioClip>("hardcrash");
    service.item = engine.assets.get<AudioClip>("pickup");
    service.creationStep();  // Takes the clips set here, as it takes those of content.

    carroprincipal::conteo = Hold;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    bool crashed = false;
    for (int k = 0; k * Frame < RaceEnds; ++k) {
      const float t = k * Frame;
      carroprincipal::conteo -= Frame;
      carroprincipal::Sspeed = t < GearChangeAt ? SpeedBefore : SpeedAfter;
      if (!crashed && t >= CrashAt) {
        sonidos::playchoque();
        crashed = true;
      }
      engine.step(Frame);
      std::this_thread::sleep_until(start + std::chrono::duration<double>((k + 1) * Frame));
    }
    if (!music.isPlaying()) code = 3;
  }
  std::exit(code);
}

std::vector<double> channelMix(const AudioClip& capture, double left, double right) {
  std::vector<double> out(capture.frameCount());
  for (size_t f = 0; f < out.size(); ++f)
    out[f] = (left * capture.samples()[2 * f] + right * capture.samples()[2 * f + 1]) / 32768.0;
  return out;
}

size_t at(double seconds) {
  return static_cast<size_t>(seconds * Rate);
}

double rms(const std::vector<double>& x, double from, double to) {
  double sum = 0;
  for (size_t i = at(from); i < at(to); ++i) sum += x[i] * x[i];
  return std::sqrt(sum / static_cast<double>(at(to) - at(from)));
}

// Strength of `hz` over a stretch (Goertzel's single-frequency DFT).
double power(const std::vector<double>& x, double from, double to, double hz) {
  const double k = 2 * std::cos(2 * std::numbers::pi * hz / Rate);
  double a = 0, b = 0;
  for (size_t i = at(from); i < at(to); ++i) {
    double next = x[i] + k * a - b;
    b = a;
    a = next;
  }
  return a * a + b * b - k * a * b;
}

// The strongest frequency between 60 Hz and 1 kHz, to 1 Hz.
double dominantHz(const std::vector<double>& x, double from, double to) {
  double best = 0, bestPower = -1;
  for (double hz = 60; hz <= 1000; hz += 1)
    if (double p = power(x, from, to, hz); p > bestPower) {
      bestPower = p;
      best = hz;
    }
  return best;
}

// Best normalised correlation of `pattern` with `x` for a start between `from` and `to`
// seconds: 1 when the pattern is there unchanged, near 0 when it is not.
double bestMatch(const std::vector<double>& x, const std::vector<double>& pattern, double from,
                 double to) {
  double patternEnergy = 0;
  for (double p : pattern) patternEnergy += p * p;
  double best = 0;
  for (size_t lag = at(from); lag < at(to) && lag + pattern.size() <= x.size(); ++lag) {
    double dot = 0, energy = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
      dot += x[lag + i] * pattern[i];
      energy += x[lag + i] * x[lag + i];
    }
    if (energy > 0) best = std::max(best, dot / std::sqrt(energy * patternEnergy));
  }
  return best;
}

std::vector<double> opening(const AudioClip& clip, double seconds, double left, double right) {
  std::vector<double> out(at(seconds));
  const int c = clip.channels();
  for (size_t f = 0; f < out.size(); ++f)
    out[f] = c == 1 ? clip.samples()[f] / 32768.0
                    : (left * clip.samples()[2 * f] + right * clip.samples()[2 * f + 1]) / 32768.0;
  return out;
}

// The change from each sample to the next: a simple high-pass that keeps the crash's noise and
// ringing metal and mutes the engine's low hum.
std::vector<double> brightened(const std::vector<double>& x) {
  std::vector<double> out(x.size(), 0.0);
  for (size_t i = 1; i < x.size(); ++i) out[i] = x[i] - x[i - 1];
  return out;
}

// The race is stepped against the wall clock while the device plays in real time; a sanitized
// build cannot keep that pace, so its sounds land late and the timing checks mean nothing.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SanitizedBuild = true;
#else
constexpr bool SanitizedBuild = false;
#endif
#else
constexpr bool SanitizedBuild = false;
#endif

}  // namespace

TEST(RaceSoundCapture, TheEngineChangesGearTheMusicStartsAfterTheHoldAndTheCrashIsHeard) {
  if (SanitizedBuild) GTEST_SKIP() << "real-time capture: not meaningful in a sanitized build";
  const auto wav = capturePath();
  const auto conf = std::filesystem::path(wav).replace_extension(".conf");
  std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                      << "frequency = " << Rate << "\nhrtf = false\n[wave]\nfile = " << wav.string()
                      << "\n";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_EXIT(raceIntoWaveWriter(conf), testing::ExitedWithCode(0), "")
      << "exit 2: the wave writer did not open; exit 3: the music was not playing at the end";
  unsetenv("RACER_TEST_RACE_CAPTURE");

  auto capture = AudioClip::load(wav);
  ASSERT_EQ(capture->channels(), 2);
  ASSERT_EQ(capture->sampleRate(), Rate);
  ASSERT_GT(capture->duration(), RaceEnds - 0.2);
  const auto mid = channelMix(*capture, 0.5, 0.5), side = channelMix(*capture, 0.5, -0.5);

  // Engine: heard from the start; its pitch falls at the gear change by the table's ratio.
  const float pitchBefore =
      enginesound::enginePitch(enginesound::gearRevolutions(Gears, SpeedBefore), 1, 0);
  const float pitchAfter =
      enginesound::enginePitch(enginesound::gearRevolutions(Gears, SpeedAfter), 1, 0);
  EXPECT_GT(rms(mid, 0.5, 0.95), 0.02);
  const double before = dominantHz(mid, 0.5, 0.95), after = dominantHz(mid, 1.3, 1.9);
  EXPECT_NEAR(before / after, pitchBefore / pitchAfter, 0.05 * pitchBefore / pitchAfter)
      << before << " Hz in second gear, " << after << " Hz in third";

  // Music: the engine and crash are mono, so only the music puts anything into the difference
  // of the two channels. None during the hold, plenty after it, and it is the music's own.
  EXPECT_LT(rms(side, 0.3, Hold - 0.15), 0.002);
  EXPECT_GT(rms(side, Hold + 0.3, CrashAt), 0.01);
  auto song = AudioClip::load(Assets::pathOf("sounds/music_loop.ogg"));
  EXPECT_GT(bestMatch(side, opening(*song, 0.25, 0.5, -0.5), Hold - 0.1, Hold + 0.3), 0.6);

  // Crash: its opening is in the file where it was asked for, and not in the second before
  // (compared high-passed, where the engine's hum does not blur the match).
  auto crash = AudioClip::load(Assets::pathOf("sounds/crash.wav"));
  const auto bright = brightened(mid), crashOpening = brightened(opening(*crash, 0.3, 1, 0));
  EXPECT_GT(bestMatch(bright, crashOpening, CrashAt - 0.05, CrashAt + 0.3), 0.4);
  EXPECT_LT(bestMatch(bright, crashOpening, CrashAt - 1.0, CrashAt - 0.35), 0.15);

  if (!HasFailure()) {
    std::filesystem::remove(wav);
    std::filesystem::remove(conf);
  } else {
    std::fprintf(stderr, "capture kept at %s\n", wav.c_str());
  }
}
