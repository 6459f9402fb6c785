#include "platform/math/math.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/math/damped_approach.hpp"

using namespace math;

TEST(EulerAngles, YawNinetyTurnsForwardIntoPlusX) {
  Vec3 f = Quat::euler(0, 90, 0) * Vec3::forward();
  EXPECT_TRUE(approxEqual(f, {1, 0, 0})) << f.x << " " << f.y << " " << f.z;
  EXPECT_TRUE(approxEqual(headingDirection(90), {1, 0, 0}));
}

TEST(EulerAngles, RoundTripGivesAnglesInZeroTo360) {
  const Vec3 cases[] = {{10, 20, 30}, {350, 200, 5}, {-30, -45, -60}, {0, 0, 0}, {80, 359, 1}};
  for (Vec3 e : cases) {
    Quat q = Quat::euler(e);
    Vec3 back = q.eulerAngles();
    for (float a : {back.x, back.y, back.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
    // Compares rotations, not angles: an input of -30 may come back as 330 and still be right.
    EXPECT_LT(angleBetween(q, Quat::euler(back)), 0.01f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(EulerAngles, RollsFirstThenPitchesThenYaws) {
  // Roll 90 takes up to -x (left); pitch 90 then takes it nowhere (x axis); yaw 90 turns -x to +z.
  Quat q = Quat::euler(90, 90, 90);
  // The rightmost factor acts first, so this reads roll, then pitch, then yaw.
  Quat manual = Quat::angleAxis(90, Vec3::up()) * Quat::angleAxis(90, Vec3::right()) *
                Quat::angleAxis(90, Vec3::forward());
  EXPECT_LT(angleBetween(q, manual), 0.001f);
  EXPECT_TRUE(approxEqual(Quat::euler(0, 0, 90) * Vec3::up(), {-1, 0, 0}));
  EXPECT_TRUE(approxEqual(Quat::euler(90, 0, 0) * Vec3::forward(), {0, -1, 0}));
}

TEST(VectorHelpers, NormalisingATinyVectorGivesZero) {
  // The cutoff lies between these two lengths: 0.00001 gives zero instead of a direction made of
  // rounding noise, 0.0001 still gives a unit vector.
  EXPECT_EQ(Vec3(0.00001f, 0, 0).normalized(), Vec3::zero());
  EXPECT_TRUE(approxEqual(Vec3(0.0001f, 0, 0).normalized(), {1, 0, 0}));
  EXPECT_TRUE(approxEqual({1, 2, 3}, {1, 2, 3.000005f}));
  EXPECT_FALSE(approxEqual({1, 2, 3}, {1, 2, 3.0001f}));
  EXPECT_NEAR(angleBetween(Vec3{1, 0, 0}, Vec3{0, 0, -1}), 90.0f, 1e-4f);
}

TEST(Rotations, LookRotationAndSlerp) {
  Quat q = Quat::lookRotation({1, 0, 1});
  EXPECT_TRUE(approxEqual(q * Vec3::forward(), Vec3(1, 0, 1).normalized()));
  EXPECT_NEAR(q.eulerAngles().y, 45.0f, 1e-3f);
  Quat half = Quat::slerp(Quat::identity(), Quat::euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(half.eulerAngles().y, 45.0f, 1e-3f);
  // Looking straight down needs its own up vector, as world up would be parallel to the view
  // direction and leave the roll undefined.
  Quat down = Quat::lookRotation({0, -1, 0}, {0, 0, 1});
  EXPECT_TRUE(approxEqual(down * Vec3::forward(), {0, -1, 0}));
  EXPECT_TRUE(approxEqual(down * Vec3::up(), {0, 0, 1}));
}

TEST(DampedApproach, HalfWayTimesMatchTheDrivingTable) {
  // With a fresh zero velocity each call closes a fixed fraction f of the remaining distance;
  // half-way is reached after ln(0.5) / ln(1 - f) frames.
  struct Case {
    float T, fps, seconds;
  };
  const Case cases[] = {{0.07f, 60, 0.13f}, {0.1f, 60, 0.25f}, {0.2f, 60, 0.94f},
                        {0.25f, 60, 1.45f}, {0.7f, 60, 10.9f}, {0.75f, 60, 12.5f},
                        {0.07f, 30, 0.08f}, {0.1f, 30, 0.15f}, {0.2f, 30, 0.51f},
                        {0.25f, 30, 0.77f}, {0.7f, 30, 5.6f},  {0.75f, 30, 6.4f}};
  for (const Case& c : cases) {
    float dt = 1.0f / c.fps;
    float v = 0;
    // Going from 0 to 1, the returned value is itself the fraction f closed in one frame.
    float f = dampedApproach(0.0f, 1.0f, v, c.T, dt);
    // Solves (1 - f)^n = 0.5 for n. With f = 0.1 that is about 6.58 frames, so stepping crosses
    // half-way in frame 7.
    double frames = std::log(0.5) / std::log(1.0 - f);
    // The tolerance is 0.006 s for short times and 0.8 percent above 0.75 s, for example 0.1 s at
    // 12.5 s.
    EXPECT_NEAR(frames * dt, c.seconds, std::max(0.006, 0.008 * c.seconds))
        << "T=" << c.T << " fps=" << c.fps;
    // Stepping frame by frame crosses half-way where the formula predicts
    float value = 0;
    int crossed = 0;
    for (int n = 1; n < 100000 && crossed == 0; ++n) {
      // Without this reset the velocity would build up from frame to frame and the fraction closed
      // would no longer be constant.
      v = 0;
      value = dampedApproach(value, 1.0f, v, c.T, dt);
      if (value >= 0.5f) crossed = n;
    }
    // (single-precision steps may land one frame either side over hundreds of frames)
    EXPECT_NEAR(crossed, std::ceil(frames), 1.0) << "T=" << c.T;
  }
}

TEST(DampedApproach, StopsAtTheTargetInsteadOfOvershooting) {
  // Large enough to carry the value far past the target in one 0.1 s step. The result must be
  // exactly the target with the velocity cleared, or the next call would move away again.
  float v = 100;
  EXPECT_EQ(dampedApproach(0.0f, 1.0f, v, 0.3f, 0.1f), 1.0f);
  EXPECT_EQ(v, 0.0f);
  Vec3 vv{100, 0, 0};
  EXPECT_EQ(dampedApproach(Vec3{0, 0, 0}, Vec3{1, 0, 0}, vv, 0.3f, 0.1f), Vec3(1, 0, 0));
  EXPECT_EQ(vv, Vec3::zero());
  // A normal step moves part of the way and builds velocity towards the target.
  vv = Vec3::zero();
  Vec3 r = dampedApproach(Vec3{0, 0, 0}, Vec3{10, 0, 0}, vv, 0.3f, 1.0f / 60);
  EXPECT_GT(r.x, 0.0f);
  EXPECT_LT(r.x, 10.0f);
  EXPECT_GT(vv.x, 0.0f);
}

TEST(VectorHelpers, NormalisingDividesByTheLengthBitForBitUnitAxesIncluded) {
  const math::Vec3 cases[] = {{1, 0, 0}, {0, -1, 0},    {-0.0f, 0, 1}, {0.6f, 0.8f, 0},
                              {3, 4, 0}, {-2, 0.5f, 7}, {0, 0, 1e-3f}};
  for (const math::Vec3& v : cases) {
    // Multiplying by 1 / length can round differently from this division, so the bytes are
    // compared. That also catches a lost sign on the -0.0 component.
    const math::Vec3 expected = v / v.length();
    const math::Vec3 got = v.normalized();
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << v.x << " " << v.y << " " << v.z;
  }
}

TEST(Quat, AngleAxisGivesTheLibrarysSineAndCosineBitForBit) {
  // angleAxis keeps the last angle's sine and cosine and takes a zero's without the library:
  // angles repeated, alternating, zero of either sign and not a number must all come out as the
  // library's own would.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float angles[] = {30,  30,  -30, 30, 0,   -0.0f, 0,     1e-30f, -1e-30f, 1e-30f,
                          720, 720, nan, 45, nan, 45,    -0.0f, 359.9f, 359.9f,  90};
  for (const Vec3 axis : {Vec3::up(), Vec3{1, 2, 3}}) {
    for (float degrees : angles) {
      SCOPED_TRACE(degrees);
      const Quat q = Quat::angleAxis(degrees, axis);
      const Vec3 n = axis.normalized();
      const float half = degrees * Deg2Rad * 0.5f;
      const float s = static_cast<float>(std::sin(static_cast<double>(half)));
      const float c = static_cast<float>(std::cos(static_cast<double>(half)));
      const Quat expected{n.x * s, n.y * s, n.z * s, c};
      EXPECT_EQ(std::memcmp(&q, &expected, sizeof q), 0);
    }
  }
}
