#pragma once
// racer --benchmark: a fixed autopilot race (fixed seed, fixed frame time, a fixed number of
// frames) run as fast as the machine allows, in a window or headless, ending with one JSON line
// of frame-time figures, start-up and load times and peak memory.

#include "app/options.hpp"

// Frames a benchmark runs when --frames is not given: one minute of race from the start hold.
inline constexpr uint64_t BenchmarkFrames = 3600;
// The race a benchmark runs when --scene is not given.
inline constexpr const char* BenchmarkScene = "HarbourCircuit";

// Runs the benchmark the options ask for; returns the exit code.
int runBenchmark(const RunOptions& options);
