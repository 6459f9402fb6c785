#pragma once
// Frame clock and the game's one random generator.

#include <cstdint>

struct Time {
  float frameTime = 0;      // Scaled seconds of the current frame (0 while timeScale is 0).
  float realFrameTime = 0;  // Real seconds of the current frame.
  double time = 0;          // Scaled seconds since the engine started.
  double realTime = 0;      // Real seconds since the engine started.
  float timeScale = 1;      // Global game-time factor; 0 freezes game time and every wait.
  uint64_t frameCount = 0;  // Frames completed so far; the current frame's number while it runs.
};

// Seedable uniform generator (xorshift-based, so runs repeat on every platform).
class Random {
 public:
  // Restarts the sequence from `seed`.
  void seed(uint64_t seed);
  // Uniform float in [0, 1], both ends included.
  float value();
  // Uniform integer in [lo, hi); lo when hi <= lo. range(-10, 10) yields -10 ... 9.
  int range(int lo, int hi);
  // Uniform float in [lo, hi].
  float range(float lo, float hi) { return lo + (hi - lo) * value(); }

 private:
  uint64_t next();
  uint64_t state_ = 0x9E3779B97F4A7C15ull;
};
