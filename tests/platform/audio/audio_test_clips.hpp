#pragma once
// Clips made in code for the audio tests.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.hpp"

// A mono sine of `hz` lasting `seconds`, peak `amplitude` of full scale.
inline std::shared_ptr<AudioClip> sineClip(float hz, double seconds, int rate = 44100,
                                           float amplitude = 0.5f) {
  std::vector<int16_t> samples(static_cast<size_t>(std::lround(seconds * rate)));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(std::lround(
        amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate)));
  return std::make_shared<AudioClip>("sine", rate, 1, std::move(samples));
}

// A mono clip of exactly `seconds` (at 1000 frames a second), for timing tests.
inline std::shared_ptr<AudioClip> clipOfSeconds(double seconds) {
  return sineClip(100, seconds, 1000);
}

// Writes `clip` as a 16-bit PCM WAV file.
inline void writeWav(const std::filesystem::path& path, const AudioClip& clip) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto channels = static_cast<uint16_t>(clip.channels());
  const auto rate = static_cast<uint32_t>(clip.sampleRate());
  const auto bytes = static_cast<uint32_t>(clip.samples().size() * 2);
  out.write("RIFF", 4);
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(channels);
  u32(rate);
  u32(rate * channels * 2);
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(bytes);
  for (int16_t s : clip.samples()) u16(static_cast<uint16_t>(s));
}

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    had_ = std::getenv(name) != nullptr;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_.c_str(), old_.c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};
