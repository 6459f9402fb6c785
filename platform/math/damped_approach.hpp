#pragma once
// The critically damped smoothing step that cameras, steering and effects use to ease a value
// towards a target without overshooting it.

#include "platform/math/math.hpp"

namespace math {

// Moves `current` towards `target` over a smoothing time `smoothTime` (seconds, floored at
// 0.0001) for a frame of `dt` seconds; reads and writes `velocity`. Never passes the target.
float dampedApproach(float current, float target, float& velocity, float smoothTime, float dt);

// Vector form: each component as above, the overshoot test made on the whole vector.
Vec3 dampedApproach(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);

}  // namespace math
