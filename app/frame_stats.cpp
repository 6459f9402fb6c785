/*
 * Sorts copies of a run's frame times to derive percentiles and share-based frame rates, leaving
 * the caller's sequence in its recorded order. frameStats feeds the same times in seconds to both
 * helpers and converts only the percentiles and the mean to milliseconds. An empty run gives zero
 * for every figure.
 */
#include "app/frame_stats.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

double percentileSeconds(std::span<const double> frameSeconds, double fraction) {
  if (frameSeconds.empty()) return 0;
  std::vector<double> sorted(frameSeconds.begin(), frameSeconds.end());
  std::sort(sorted.begin(), sorted.end());
  // Nearest rank counts from 1, hence the minus one below: 0.95 of 10 frames gives 9.5, rounded up
  // to rank 10, index 9. Fraction 0 gives rank 0, which is held at index 0.
  const double rank =
      std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(sorted.size()));
  const size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
  return sorted[std::min(index, sorted.size() - 1)];
}

double fpsWhereSlowFramesTakeUnder(std::span<const double> frameSeconds, double share) {
  std::vector<double> slowestFirst(frameSeconds.begin(), frameSeconds.end());
  std::sort(slowestFirst.begin(), slowestFirst.end(), std::greater<>());
  const double total = std::accumulate(slowestFirst.begin(), slowestFirst.end(), 0.0);
  if (slowestFirst.empty() || !(total > 0)) return 0;
  // The slowest frames, taken one by one while they stay under the share: the next frame's
  // time is the shortest limit that leaves every frame from it on counted as fast enough.
  double slow = 0;
  for (double t : slowestFirst) {
    // Frames of 40, 20, 20 and 20 ms with share 0.5 have a limit of 50 ms: 40 stays under, 60 does
    // not, so the answer is 1/0.02 = 50 fps.
    if (slow + t >= share * total) return t > 0 ? 1.0 / t : 0;
    slow += t;
  }
  return 0;
}

FrameStats frameStats(std::span<const double> frameSeconds) {
  FrameStats s;
  s.medianMs = percentileSeconds(frameSeconds, 0.5) * 1000;
  s.p95Ms = percentileSeconds(frameSeconds, 0.95) * 1000;
  s.p99Ms = percentileSeconds(frameSeconds, 0.99) * 1000;
  s.maxMs = percentileSeconds(frameSeconds, 1.0) * 1000;
  if (!frameSeconds.empty())
    s.meanMs = std::accumulate(frameSeconds.begin(), frameSeconds.end(), 0.0) * 1000 /
               static_cast<double>(frameSeconds.size());
  s.steadyFps = fpsWhereSlowFramesTakeUnder(frameSeconds, 0.01);
  s.mostlyStableFps = fpsWhereSlowFramesTakeUnder(frameSeconds, 0.12);
  s.typicalFps = fpsWhereSlowFramesTakeUnder(frameSeconds, 0.50);
  return s;
}
