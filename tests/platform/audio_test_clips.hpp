#pragma once
// Clips made in code for the audio tests.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/AudioClip.hpp"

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
