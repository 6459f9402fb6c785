#pragma once
// The headless frame loop: no window, no drawing, no real devices; every frame advances by the
// same fixed time, so a run with the same seed and input repeats exactly (tests, benchmarks,
// balancing races).

#include <cstdint>
#include <functional>

class Engine;

struct HeadlessOptions {
  uint64_t frames = 0;                          // Frames to run at most.
  float frameTime = 1.0f / 60.0f;               // Seconds every frame advances, > 0.
  std::function<void(Engine&)> afterEachFrame;  // Called after every frame (may be empty).
};

// Steps `engine` up to options.frames times by options.frameTime, calling afterEachFrame after
// each one; stops before the next frame once the engine has been asked to quit. Adds no modules
// and no input source: the caller sets up the engine. Returns the number of frames run.
uint64_t runHeadless(Engine& engine, const HeadlessOptions& options);
