/*
 * Checks how a device's acceleration reading becomes the tilt that scripts steer by, both on its
 * own and through an Engine's input. A reading goes through filter, which takes the frame time and
 * remembers earlier readings, and then through map, which takes the offset off and scales. A new
 * TiltMapping changes nothing; smoothing starts when setCutoffHz gets a value above 0. Because the
 * filter keeps state, each test builds its own mapping, and tests that measure a step feed one
 * upright reading first to fix the starting point.
 */
#include "platform/input/TiltMapping.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "platform/core/Engine.hpp"

namespace {

// Compares bytes rather than values, so 0.0 and -0.0 differ and a NaN matches itself; a float ==
// would say the opposite in both cases.
bool sameBits(math::Vec3 a, math::Vec3 b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Readings a device can give, and some it should not: signed zeros, the smallest magnitudes,
// readings well past 1 g and a NaN from a failing sensor.
const std::vector<math::Vec3> RawReadings = {
    {0, -1, 0},
    {-0.0f, -1, -0.0f},
    {0.5f, -0.86f, 0.1f},
    {-0.25f, -0.97f, -0.03f},
    {1.0f, 0, 0},
    {-2.7f, 3.1f, 1.9f},
    {std::numeric_limits<float>::denorm_min(), -1, -std::numeric_limits<float>::min()},
    {0.1f + 0.2f, -0.3f, 1e-7f},
    {std::numeric_limits<float>::quiet_NaN(), -1, 0},
};

TEST(TiltMapping, NeutralSettingsHandEveryReadingOnBitForBit) {
  TiltMapping tilt;
  // One mapping serves all frame times and the NaN comes last in the list, so the upright reading
  // that opens the next round also shows that nothing of the NaN stayed behind.
  for (float dt : {0.0f, 1.0f / 60, 1.0f / 30, 0.25f})
    for (const math::Vec3& raw : RawReadings) {
      const math::Vec3 seen = tilt.map(tilt.filter(raw, dt));
      EXPECT_TRUE(sameBits(seen, raw)) << raw.x << " " << raw.y << " " << raw.z << " dt " << dt;
    }
}

TEST(TiltMapping, TheInputHandsScriptsTheRawReadingWhenTheMappingIsNeutral) {
  Engine engine;
  for (const math::Vec3& raw : RawReadings) {
    InputState s;
    s.acceleration = raw;
    engine.input.setState(s);
    engine.input.beginFrame(1, 1.0f / 60);
    EXPECT_TRUE(sameBits(engine.input.acceleration(), raw)) << raw.x;
    // The steering reads x times 4; neutral settings leave that product as it was.
    const float steering = engine.input.acceleration().x * 4;
    const float before = raw.x * 4;
    EXPECT_TRUE(std::memcmp(&steering, &before, sizeof steering) == 0) << raw.x;
  }
}

struct MappingCase {
  const char* what;
  math::Vec3 offset;
  float sensitivity;
  math::Vec3 raw;
  math::Vec3 seen;
};

class TiltMappingCases : public ::testing::TestWithParam<MappingCase> {};

// Expected is raw minus offset, then x and z times the sensitivity, with y left unscaled. In the
// row that uses both, 0.5 - 0.2 = 0.3 and 0.3 * 2 = 0.6; scaling first would give 1.0 - 0.2 = 0.8.
TEST_P(TiltMappingCases, OffsetComesOffThenSidewaysAndForwardTiltAreScaled) {
  const MappingCase& c = GetParam();
  TiltMapping tilt;
  tilt.setOffset(c.offset);
  tilt.setSensitivity(c.sensitivity);
  const math::Vec3 seen = tilt.map(tilt.filter(c.raw, 1.0f / 60));
  EXPECT_NEAR(seen.x, c.seen.x, 1e-6f) << c.what;
  EXPECT_NEAR(seen.y, c.seen.y, 1e-6f) << c.what;
  EXPECT_NEAR(seen.z, c.seen.z, 1e-6f) << c.what;
}

// The last two rows pin the range 0.5 to 2: a sensitivity of 5 acts as 2, so 0.25 reads 0.5, and
// 0.1 acts as 0.5, so 0.25 reads 0.125.
INSTANTIATE_TEST_SUITE_P(
    Table, TiltMappingCases,
    ::testing::Values(
        MappingCase{"double sensitivity doubles the steering tilt",
                    {0, 0, 0},
                    2,
                    {0.3f, -0.95f, 0.1f},
                    {0.6f, -0.95f, 0.2f}},
        MappingCase{
            "half sensitivity halves it", {0, 0, 0}, 0.5f, {-0.4f, -0.9f, 0}, {-0.2f, -0.9f, 0}},
        MappingCase{"a device held tilted right reads straight",
                    {0.2f, 0.02f, 0},
                    1,
                    {0.2f, -0.98f, 0},
                    {0, -1, 0}},
        MappingCase{
            "offset first, then the scale", {0.2f, 0, 0}, 2, {0.5f, -0.9f, 0}, {0.6f, -0.9f, 0}},
        MappingCase{"sensitivity above the range is held at 2",
                    {0, 0, 0},
                    5,
                    {0.25f, -1, 0},
                    {0.5f, -1, 0}},
        MappingCase{"sensitivity below the range is held at 0.5",
                    {0, 0, 0},
                    0.1f,
                    {0.25f, -1, 0},
                    {0.125f, -1, 0}}));

TEST(TiltMapping, CalibratingMakesTheCurrentAttitudeReadAsUpright) {
  TiltMapping tilt;
  const math::Vec3 heldLikeThis{0.34f, -0.9f, 0.27f};
  // Calibrating acts as an offset equal to the difference from upright (0, -1, 0), here (0.34,
  // 0.1, 0.27).
  tilt.calibrate(heldLikeThis);
  const math::Vec3 seen = tilt.map(tilt.filter(heldLikeThis, 1.0f / 60));
  EXPECT_NEAR(seen.x, 0, 1e-6f);
  EXPECT_NEAR(seen.y, -1, 1e-6f);
  EXPECT_NEAR(seen.z, 0, 1e-6f);
  // Tilting further right from there steers right by the extra tilt.
  EXPECT_NEAR(tilt.map(tilt.filter({0.54f, -0.84f, 0.27f}, 1.0f / 60)).x, 0.2f, 0.05f);
}

TEST(TiltMapping, CalibrationAndSensitivityReachTheSteeringReading) {
  Engine engine;
  engine.input.tilt.calibrate({0.1f, -1, 0});
  engine.input.tilt.setSensitivity(2);
  InputState s;
  s.acceleration = {0.35f, -0.94f, 0};
  engine.input.setState(s);
  engine.input.beginFrame(1, 1.0f / 60);
  // (0.35 - 0.1) * 2 = 0.5, while rawAcceleration keeps the device's own 0.35.
  EXPECT_NEAR(engine.input.acceleration().x, 0.5f, 1e-6f);
  EXPECT_EQ(engine.input.rawAcceleration().x, 0.35f);
}

// A first-order low-pass: each frame moves the way dt / (dt + RC) of the gap, RC = 1 / (2 pi fc).
float weight(float dt, float hz) {
  // At 30 Hz rc is about 0.0053 s, so a frame of 1/60 s moves about 0.76 of the gap.
  const float rc = 1.0f / (2.0f * std::numbers::pi_v<float> * hz);
  return dt / (dt + rc);
}

TEST(TiltLowPass, AStepRisesByTheFrameTimesWeightWithoutOvershoot) {
  for (float dt : {1.0f / 120, 1.0f / 60, 1.0f / 30}) {
    TiltMapping tilt;
    tilt.setCutoffHz(TiltMapping::DefaultCutoffHz);
    // The first reading is taken whole, so this one sets x to 0 and the step to 1 starts from
    // there.
    tilt.filter({0, -1, 0}, dt);
    float expected = 0, previous = 0;
    for (int frame = 0; frame < 12; ++frame) {
      const float x = tilt.filter({1, -1, 0}, dt).x;
      // The 30 must equal DefaultCutoffHz, which the filter above was given.
      expected += (1 - expected) * weight(dt, 30);
      EXPECT_NEAR(x, expected, 1e-5f) << "dt " << dt << " frame " << frame;
      // Not strictly greater: at 1/30 s the gap shrinks below float precision within the 12 frames
      // and x stops moving.
      EXPECT_GE(x, previous);
      EXPECT_LE(x, 1.0f);
      previous = x;
    }
    // The shortest frame is the slowest case: its weight is about 0.61, which leaves 0.39 to the
    // 12th power of the gap, far below 0.01.
    EXPECT_GT(previous, 0.99f) << "settled within 12 frames at dt " << dt;
  }
}

TEST(TiltLowPass, HowFarAFrameMovesFollowsTheFrameTime) {
  TiltMapping still, quick, slow;
  for (TiltMapping* t : {&still, &quick, &slow}) {
    t->setCutoffHz(30);
    t->filter({0, -1, 0}, 0);
  }
  EXPECT_EQ(still.filter({1, -1, 0}, 0).x, 0.0f);  // No time passed, nothing moves.
  const float afterShortFrame = quick.filter({1, -1, 0}, 1.0f / 240).x;
  const float afterLongFrame = slow.filter({1, -1, 0}, 1.0f / 30).x;
  EXPECT_LT(afterShortFrame, afterLongFrame);
  // Two short frames cover about as much as one frame of twice the length, not twice as much.
  const float afterTwoShort = quick.filter({1, -1, 0}, 1.0f / 240).x;
  // A fresh filter is needed because quick has already moved. Two short frames reach about 0.69
  // and one double frame about 0.61, which is why the tolerance is as wide as 0.1.
  TiltMapping once;
  once.setCutoffHz(30);
  once.filter({0, -1, 0}, 0);
  EXPECT_NEAR(afterTwoShort, once.filter({1, -1, 0}, 2.0f / 240).x, 0.1f);
}

TEST(TiltLowPass, TheFirstReadingIsTakenAsItIsAndOffPassesEverythingThrough) {
  TiltMapping tilt;
  tilt.setCutoffHz(30);
  EXPECT_EQ(tilt.filter({0.7f, -0.7f, 0}, 1.0f / 60).x, 0.7f);  // No ramp up from upright.
  // The filter still remembers 0.7 here, so an exact -0.4 shows that a cutoff of 0 ignores the
  // stored reading.
  tilt.setCutoffHz(0);
  EXPECT_EQ(tilt.filter({-0.4f, -0.9f, 0}, 1.0f / 60).x, -0.4f);
}

}  // namespace
