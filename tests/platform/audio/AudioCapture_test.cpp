// Plays sounds through a real OpenAL Soft device whose output is OpenAL Soft's wave-file writer,
// then listens to the file. OpenAL reads its configuration once per process, at the first device
// opened, so the playing happens in a fresh child process (a gtest "threadsafe" death test
// re-runs this test in a new process); this process only checks the file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "tests/platform/audio/audio_test_clips.hpp"

namespace {

constexpr int OutputRate = 48000;
constexpr float SineHz = 440;
constexpr double SineSeconds = 0.5;
constexpr double GapSeconds = 0.1;

// The capture file's path, the same in this process and in the child that inherits it.
std::filesystem::path capturePath() {
  const char* name = "RACER_TEST_AUDIO_CAPTURE";
  if (const char* path = std::getenv(name)) return path;
  auto path = std::filesystem::path(testing::TempDir()) /
              ("racer_audio_capture_" + std::to_string(getpid()) + ".wav");
  setenv(name, path.c_str(), 1);
  return path;
}

// Plays `source` to its end in 5 ms frames, calling `halfway` once half its length has gone,
// then leaves a gap of silence so the sounds can be told apart.
bool playThrough(Engine& engine, AudioSource& source, const std::function<void()>& halfway = {}) {
  using Clock = std::chrono::steady_clock;
  source.play();
  auto start = Clock::now();
  auto half = std::chrono::duration<double>(source.clip()->duration() / source.pitch() / 2);
  bool halfwayDone = !halfway;
  while (source.isPlaying()) {
    if (Clock::now() - start > std::chrono::seconds(3)) return false;
    if (!halfwayDone && Clock::now() - start > half) {
      halfway();
      halfwayDone = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    engine.step(0.005f);
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(GapSeconds));
  return true;
}

// The child's whole life: open the wave writer, play five sounds, close it (which completes the
// file). Exit codes other than 0 say which step failed.
[[noreturn]] void playIntoWaveWriter(const std::filesystem::path& conf) {
  unsetenv("RACER_AUDIO");
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  int code = 0;
  {
    Engine engine;
    AudioSystem& audio = AudioSystem::install(engine, AudioMode::Auto);
    if (audio.silent()) std::exit(2);
    SceneObject& speaker = engine.createObject("Speaker");
    auto& source = speaker.addComponent<AudioSource>();
    source.setClip(sineClip(SineHz, SineSeconds));
    const math::Vec3 up = math::Vec3::up();
    std::this_thread::sleep_for(std::chrono::duration<double>(GapSeconds));

    // 1: heard the same everywhere, pitch 1.5.
    source.setPitch(1.5f);
    if (!playThrough(engine, source)) code = 3;
    // 2: two units to the right of a listener facing forward (+z): the right speaker.
    source.setPitch(1);
    source.setSpatial(true);
    speaker.setPosition({2, 0, 0});
    audio.setListener({0, 0, 0}, math::Vec3::forward(), up);
    if (!playThrough(engine, source)) code = 3;
    // 3: the same place with the listener turned round: now on its left.
    audio.setListener({0, 0, 0}, -math::Vec3::forward(), up);
    if (!playThrough(engine, source)) code = 3;
    // 4: the object crosses from the listener's right to its left halfway through the sound.
    audio.setListener({0, 0, 0}, math::Vec3::forward(), up);
    if (!playThrough(engine, source, [&] { speaker.setPosition({-2, 0, 0}); })) code = 3;
    // 5: back to 2D at a quarter of the level.
    source.setSpatial(false);
    source.setVolume(0.25f);
    if (!playThrough(engine, source)) code = 3;
  }
  std::exit(code);
}

struct Segment {
  size_t begin, end;  // Frames.
};

// Runs of 10 ms windows whose level is above the noise floor.
std::vector<Segment> soundingSegments(const AudioClip& capture) {
  const size_t window = static_cast<size_t>(capture.sampleRate() / 100);
  const auto& s = capture.samples();
  std::vector<Segment> out;
  bool inside = false;
  for (size_t start = 0; start + window <= capture.frameCount(); start += window) {
    double sum = 0;
    for (size_t i = start * 2; i < (start + window) * 2; ++i) sum += double(s[i]) * s[i];
    bool loud = std::sqrt(sum / (2.0 * window)) > 0.005 * 32768;
    if (loud && !inside) out.push_back({start, start + window});
    if (loud) out.back().end = start + window;
    inside = loud;
  }
  return out;
}

// Root-mean-square level of one channel over a segment (trimmed of its fades), 0..1.
double rms(const AudioClip& capture, Segment seg, int channel) {
  const size_t trim = static_cast<size_t>(capture.sampleRate() / 50);
  double sum = 0;
  size_t n = 0;
  for (size_t f = seg.begin + trim; f + trim < seg.end; ++f, ++n) {
    double v = capture.samples()[f * 2 + static_cast<size_t>(channel)] / 32768.0;
    sum += v * v;
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}

// Strength of `hz` in one channel over a segment (Goertzel's single-frequency DFT).
double power(const AudioClip& capture, Segment seg, int channel, double hz) {
  const double w = 2 * std::numbers::pi * hz / capture.sampleRate();
  const double k = 2 * std::cos(w);
  double a = 0, b = 0;
  for (size_t f = seg.begin; f < seg.end; ++f) {
    double x = capture.samples()[f * 2 + static_cast<size_t>(channel)];
    double next = x + k * a - b;
    b = a;
    a = next;
  }
  return a * a + b * b - k * a * b;
}

// The strongest frequency of a segment between 100 Hz and 2 kHz, to 2 Hz.
double dominantHz(const AudioClip& capture, Segment seg, int channel) {
  double best = 0, bestPower = -1;
  for (double hz = 100; hz <= 2000; hz += 2)
    if (double p = power(capture, seg, channel, hz); p > bestPower) {
      bestPower = p;
      best = hz;
    }
  return best;
}

}  // namespace

TEST(AudioCapture, TheDeviceHearsPitchPlaceAndLevel) {
  const auto wav = capturePath();
  const auto conf = std::filesystem::path(wav).replace_extension(".conf");
  std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                      << "frequency = " << OutputRate
                      << "\nhrtf = false\n[wave]\nfile = " << wav.string() << "\n";

  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_EXIT(playIntoWaveWriter(conf), testing::ExitedWithCode(0), "")
      << "exit 2: the wave writer did not open; exit 3: a sound never ended";
  unsetenv("RACER_TEST_AUDIO_CAPTURE");

  auto capture = AudioClip::load(wav);
  ASSERT_EQ(capture->channels(), 2);
  ASSERT_EQ(capture->sampleRate(), OutputRate);
  auto segments = soundingSegments(*capture);
  ASSERT_EQ(segments.size(), 5u) << "expected five sounds separated by silence";
  auto seconds = [&](Segment s) { return double(s.end - s.begin) / OutputRate; };

  // 1: 440 Hz at pitch 1.5 comes out at 660 Hz and lasts 0.5 s / 1.5.
  EXPECT_NEAR(dominantHz(*capture, segments[0], 0), SineHz * 1.5, 4);
  EXPECT_NEAR(dominantHz(*capture, segments[0], 1), SineHz * 1.5, 4);
  EXPECT_NEAR(seconds(segments[0]), SineSeconds / 1.5, 0.03);
  double left0 = rms(*capture, segments[0], 0), right0 = rms(*capture, segments[0], 1);
  EXPECT_GT(left0, 0.1);
  EXPECT_NEAR(left0, right0, 0.01) << "a 2D sound is centred";

  // 2 and 3: pitch 1 is 440 Hz again; the side follows the listener's facing.
  EXPECT_NEAR(dominantHz(*capture, segments[1], 1), SineHz, 4);
  EXPECT_NEAR(seconds(segments[1]), SineSeconds, 0.03);
  EXPECT_GT(rms(*capture, segments[1], 1), 2 * rms(*capture, segments[1], 0)) << "right of the ear";
  EXPECT_GT(rms(*capture, segments[2], 0), 2 * rms(*capture, segments[2], 1)) << "listener turned";

  // 4: the sound follows its object across; compare the first and last thirds.
  Segment crossing = segments[3];
  size_t third = (crossing.end - crossing.begin) / 3;
  Segment before{crossing.begin, crossing.begin + third}, after{crossing.end - third, crossing.end};
  EXPECT_GT(rms(*capture, before, 1), 2 * rms(*capture, before, 0)) << "starts on the right";
  EXPECT_GT(rms(*capture, after, 0), 2 * rms(*capture, after, 1)) << "ends on the left";

  // 5: a quarter of the volume is a quarter of the level.
  EXPECT_NEAR(rms(*capture, segments[4], 0) / left0, 0.25, 0.02);
  EXPECT_NEAR(rms(*capture, segments[4], 1) / right0, 0.25, 0.02);

  if (!HasFailure()) {
    std::filesystem::remove(wav);
    std::filesystem::remove(conf);
  } else {
    std::fprintf(stderr, "capture kept at %s\n", wav.c_str());
  }
}
