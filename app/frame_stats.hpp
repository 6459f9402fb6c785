#pragma once
// Figures of a run's frame times for the --benchmark line: percentiles and the frame rates
// that hold for all but a given share of the run's time.

#include <span>

struct FrameStats {
  double medianMs = 0, p95Ms = 0, p99Ms = 0, maxMs = 0;  // Frame times, milliseconds.
  double meanMs = 0;           // The run's time over its frames, milliseconds.
  double steadyFps = 0;        // Slower frames take less than 1 % of the run's time.
  double mostlyStableFps = 0;  // ... less than 12 %.
  double typicalFps = 0;       // ... less than 50 %.
};

// The frame time below which `fraction` (0..1) of the frames lie, by nearest rank; 0 for no
// frames.
double percentileSeconds(std::span<const double> frameSeconds, double fraction);
// The highest frame rate X for which the frames slower than 1/X seconds take up less than
// `share` (0..1) of the sum of all frame times; 0 for no frames or a run of empty frames.
double fpsWhereSlowFramesTakeUnder(std::span<const double> frameSeconds, double share);
// Every figure of FrameStats for frame times in seconds.
FrameStats frameStats(std::span<const double> frameSeconds);
