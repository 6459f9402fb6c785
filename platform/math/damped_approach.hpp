#pragma once
// The critically damped smoothing step that cameras, steering and effects use to ease a value
// towards a target without overshooting it.

#include <algorithm>

#include "platform/math/math.hpp"

namespace math {

// Moves `current` towards `target` over a smoothing time `smoothTime` (seconds, floored at
// 0.0001) for a frame of `dt` seconds; reads and writes `velocity`. Never passes the target.
// Inline: the autopilot plays the steering forward through it many times a frame, and there
// the smoothing's constants are worked out once instead of at every step.
inline float dampedApproach(float c, float g, float& v, float smoothTime, float dt) {
  float t_ = std::max(0.0001f, smoothTime);
  float omega = 2.0f / t_;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float d = c - g;
  float t = (v + omega * d) * dt;
  v = (v - omega * t) * e;
  float r = g + (d + t) * e;
  if ((g - c > 0.0f) == (r > g)) {
    r = g;
    v = 0.0f;
  }
  return r;
}

// Vector form: each component as above, the overshoot test made on the whole vector.
Vec3 dampedApproach(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);

}  // namespace math
