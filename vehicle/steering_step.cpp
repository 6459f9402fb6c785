/*
 * Advances the steering by one frame: the keys move the wheel first, and its new value then picks
 * the target that the steering approaches in the same frame.
 */
#include "vehicle/steering_step.hpp"

#include "platform/math/damped_approach.hpp"
#include "platform/math/math.hpp"

namespace steering_step {

namespace {
float approach(float current, float target, float smoothTime, float dt) {
  float velocity = 0;
  return math::dampedApproach(current, target, velocity, smoothTime, dt);
}
}  // namespace

Steering step(Steering s, bool right, bool left, float dt) {
  if (right)
    s.wheel += 6 * dt;
  else if (left)
    s.wheel -= 6 * dt;
  else
    s.wheel = approach(s.wheel, 0, 0.025f, dt);
  // From the centre, a held key reaches this limit in a sixth of a second.
  s.wheel = math::clamp(s.wheel, -1, 1);

  if (s.wheel > 0.05f)
    s.steering = approach(s.steering, 2, 0.07f, dt);
  else if (s.wheel < -0.05f)
    s.steering = approach(s.steering, -2, 0.07f, dt);
  else
    s.steering = approach(s.steering, 0, 0.02f, dt);
  return s;
}

}  // namespace steering_step
