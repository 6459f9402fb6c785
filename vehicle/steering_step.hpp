#pragma once
// The player's steering rule, shared by the driving step and the autopilot that predicts it:
// the arrow keys move the steering wheel, and the wheel pulls the steering towards a full lock
// or lets it settle back, each frame by the damped approach with a fresh zero velocity, so the
// same keys steer a little differently at different frame rates.

namespace steering_step {

struct Steering {
  float wheel = 0;     // -1 … 1, where the keys have turned the steering wheel.
  float steering = 0;  // -2 … 2, what turns the body (degrees per second ÷ 50).
};

// One frame of `dt` seconds with Right or Left held (Right wins when both are).
Steering step(Steering s, bool right, bool left, float dt);

// Degrees per second the body turns at steering `steering`.
inline float turnRate(float steering) {
  return steering * 50;
}

}  // namespace steering_step
