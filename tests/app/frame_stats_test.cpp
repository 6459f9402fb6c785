/*
 * Checks the frame-time figures against hand-worked values: the rate left after setting aside a
 * share of slow time, the percentiles, and the summary that frameStats returns. Two tables feed
 * the parameterised tests, and a last test covers the summary. All three use the run with one slow
 * frame, where a single outlier moves some figures and leaves others alone.
 */
#include "app/frame_stats.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// 99 frames of 10 ms and one of 100 ms: the slow frame is 9 % of the run's 1.09 s.
std::vector<double> oneSlowFrame() {
  std::vector<double> frames(99, 0.01);
  // Sits mid-run, so the list is sorted neither way and the functions must do their own ordering.
  frames.insert(frames.begin() + 40, 0.1);
  return frames;
}

struct RateCase {
  const char* what;
  std::vector<double> frameSeconds;
  double share;
  double fps;
};

class FrameRateShare : public testing::TestWithParam<RateCase> {};

// Counting from the slowest frame, the answer is the rate of the frame at which the running time
// reaches the share. For 40, 30, 20 and 10 ms the running parts are 40, 70, 90 and 100 %: a share
// of 0.50 is reached at the 30 ms frame, giving 1 / 0.03. A run with no time in it gives 0.
TEST_P(FrameRateShare, IsTheHighestRateWhoseSlowerFramesTakeLessThanTheShare) {
  const RateCase& c = GetParam();
  EXPECT_NEAR(fpsWhereSlowFramesTakeUnder(c.frameSeconds, c.share), c.fps, 1e-9) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameRateShare,
    testing::Values(
        RateCase{"no frames", {}, 0.5, 0},
        RateCase{"even frames: their own rate at any share", {0.01, 0.01, 0.01, 0.01}, 0.01, 100},
        RateCase{"even frames, half share", {0.01, 0.01, 0.01, 0.01}, 0.5, 100},
        // The slow frame alone is over 1 % of the time but under 12 %.
        RateCase{"one slow frame, 1 %", oneSlowFrame(), 0.01, 10},
        RateCase{"one slow frame, 12 %", oneSlowFrame(), 0.12, 100},
        RateCase{"one slow frame, 50 %", oneSlowFrame(), 0.50, 100},
        // Frames of 40, 30, 20 and 10 ms (0.1 s): the 40 ms frame is 40 % of the time, the
        // two slowest 70 %.
        RateCase{"spread, 12 %", {0.02, 0.04, 0.01, 0.03}, 0.12, 25},
        RateCase{"spread, 50 %", {0.02, 0.04, 0.01, 0.03}, 0.50, 1 / 0.03},
        RateCase{"spread, 75 %", {0.02, 0.04, 0.01, 0.03}, 0.75, 50},
        RateCase{"spread, whole run", {0.02, 0.04, 0.01, 0.03}, 1.0, 100},
        RateCase{"empty frames only", {0, 0}, 0.5, 0}),
    [](const testing::TestParamInfo<RateCase>& info) {
      // GoogleTest allows no spaces or punctuation in these names, so the index, counted from 0,
      // names the case and `what` is printed on failure.
      return "Case" + std::to_string(info.index);
    });

struct PercentileCase {
  std::vector<double> frameSeconds;
  double fraction;
  double seconds;
};

class FramePercentile : public testing::TestWithParam<PercentileCase> {};

// The rank is fraction times count, rounded up and at least 1. Of four frames, 0.5 takes the 2nd
// (0.02, not a mean of the middle two), 0.95 gives 3.8 and takes the 4th, and 0.0 takes the 1st.
TEST_P(FramePercentile, IsTheNearestRankOfTheSortedFrameTimes) {
  const PercentileCase& c = GetParam();
  EXPECT_DOUBLE_EQ(percentileSeconds(c.frameSeconds, c.fraction), c.seconds);
}

INSTANTIATE_TEST_SUITE_P(Table, FramePercentile,
                         testing::Values(PercentileCase{{}, 0.5, 0},
                                         PercentileCase{{0.03, 0.01, 0.02}, 0.5, 0.02},
                                         PercentileCase{{0.04, 0.01, 0.03, 0.02}, 0.5, 0.02},
                                         PercentileCase{{0.04, 0.01, 0.03, 0.02}, 0.95, 0.04},
                                         PercentileCase{{0.04, 0.01, 0.03, 0.02}, 1.0, 0.04},
                                         PercentileCase{{0.04, 0.01, 0.03, 0.02}, 0.0, 0.01},
                                         PercentileCase{oneSlowFrame(), 0.99, 0.01},
                                         PercentileCase{oneSlowFrame(), 1.0, 0.1}));

// The one slow frame in 100 has rank 100, so even the 99th percentile stays at 10 ms. It shows
// only in the maximum, the mean, (99 * 10 + 100) / 100 = 10.9 ms, and steadyFps. An empty run must
// give a mean of 0 rather than divide by its zero count.
TEST(FrameStatsFigures, GiveMillisecondsAndTheThreeRates) {
  EXPECT_EQ(frameStats({}).meanMs, 0);
  const FrameStats s = frameStats(oneSlowFrame());
  EXPECT_DOUBLE_EQ(s.medianMs, 10);
  EXPECT_DOUBLE_EQ(s.p95Ms, 10);
  EXPECT_DOUBLE_EQ(s.p99Ms, 10);
  EXPECT_DOUBLE_EQ(s.maxMs, 100);
  EXPECT_NEAR(s.meanMs, 10.9, 1e-9);
  EXPECT_DOUBLE_EQ(s.steadyFps, 10);
  EXPECT_DOUBLE_EQ(s.mostlyStableFps, 100);
  EXPECT_DOUBLE_EQ(s.typicalFps, 100);
}

}  // namespace
