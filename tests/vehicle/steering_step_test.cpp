#include "vehicle/steering_step.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

steering_step::Steering hold(steering_step::Steering s, bool right, bool left, float seconds,
                             float dt) {
  for (int k = 0; k < static_cast<int>(std::lround(seconds / dt)); ++k)
    s = steering_step::step(s, right, left, dt);
  return s;
}

}  // namespace

TEST(SteeringStep, AKeyTurnsTheWheelSixPerSecondAndTheSteeringFollowsTowardsFullLock) {
  struct Case {
    float dt, seconds, wheel;
  };
  const Case cases[] = {
      {1 / 60.0f, 0.1f, 0.6f}, {1 / 30.0f, 0.1f, 0.6f}, {1 / 60.0f, 0.5f, 1}, {1 / 20.0f, 0.5f, 1}};
  for (const Case& c : cases) {
    const auto right = hold({}, true, false, c.seconds, c.dt);
    const auto left = hold({}, false, true, c.seconds, c.dt);
    EXPECT_NEAR(right.wheel, c.wheel, 1e-4f) << c.dt << " " << c.seconds;
    EXPECT_NEAR(left.wheel, -c.wheel, 1e-4f);
    EXPECT_GT(right.steering, 0.2f);
    EXPECT_LE(right.steering, 2.0f);
    EXPECT_FLOAT_EQ(left.steering, -right.steering);
  }
}

TEST(SteeringStep, LettingGoSettlesTheSteeringWithinHalfASecondAtAnyFrameRate) {
  for (float dt : {1 / 60.0f, 1 / 30.0f, 1 / 20.0f}) {
    const auto locked = hold({}, true, false, 0.5f, dt);
    ASSERT_GT(locked.steering, 1.5f) << dt;
    const auto free = hold(locked, false, false, 0.5f, dt);
    EXPECT_LT(std::fabs(free.wheel), 0.05f) << dt;
    EXPECT_LT(std::fabs(free.steering), 0.05f) << dt;
  }
}

TEST(SteeringStep, TheSameTapTurnsTheBodyDifferentlyAtThirtyFramesASecondThanAtSixty) {
  // The damped approach starts from a fresh zero velocity in every frame, so a longer frame
  // takes a larger share of the way, both turning in and settling back: the autopilot has to
  // predict the steering at the running frame rate.
  auto turnOfTap = [](float dt) {
    steering_step::Steering s;
    float turn = 0;
    for (int k = 0; k < static_cast<int>(std::lround(1 / dt)); ++k) {
      s = steering_step::step(s, k < static_cast<int>(std::lround(0.1f / dt)), false, dt);
      turn += steering_step::turnRate(s.steering) * dt;
    }
    return turn;
  };
  const float at60 = turnOfTap(1 / 60.0f), at30 = turnOfTap(1 / 30.0f);
  EXPECT_GT(std::fabs(at30 - at60), at60 * 0.05f) << at30 << " " << at60;
}
