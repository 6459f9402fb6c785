#pragma once
// The player's steering rule, shared by the driving step and the autopilot that predicts it:
// the arrow keys move the steering wheel, and the wheel pulls the steering towards a full lock
// or lets it settle back, each frame by the damped approach with a fresh zero velocity, so the
// same keys steer a little differently at different frame rates.

#include "platform/math/damped_approach.hpp"
#include "platform/math/math.hpp"

namespace steering_step {

struct Steering {
  float wheel = 0;     // -1 … 1, where the keys have turned the steering wheel.
  float steering = 0;  // -2 … 2, what turns the body (degrees per second ÷ 50).
};

// One frame of `dt` seconds with Right or Left held (Right wins when both are). Inline, as the
// autopilot plays it forward many times a frame at one frame time.
inline Steering step(Steering s, bool right, bool left, float dt) {
  auto approach = [dt](float current, float target, float smoothTime) {
    float velocity = 0;
    return math::dampedApproach(current, target, velocity, smoothTime, dt);
  };
  if (right)
    s.wheel += 6 * dt;
  else if (left)
    s.wheel -= 6 * dt;
  else
    s.wheel = approach(s.wheel, 0, 0.025f);
  s.wheel = math::clamp(s.wheel, -1, 1);
  if (s.wheel > 0.05f)
    s.steering = approach(s.steering, 2, 0.07f);
  else if (s.wheel < -0.05f)
    s.steering = approach(s.steering, -2, 0.07f);
  else
    s.steering = approach(s.steering, 0, 0.02f);
  return s;
}

// Degrees per second the body turns at steering `steering`.
inline float turnRate(float steering) {
  return steering * 50;
}

}  // namespace steering_step
