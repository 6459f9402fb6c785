/*
 * Turns raw accelerometer readings into the tilt scripts see, in two separate steps: filter()
 * smooths and carries history from call to call, while map() applies offset and sensitivity
 * without changing anything.
 */
#include "platform/input/TiltMapping.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

void TiltMapping::setSensitivity(float sensitivity) {
  sensitivity_ =
      std::isnan(sensitivity) ? 1.0f : std::clamp(sensitivity, MinSensitivity, MaxSensitivity);
}

void TiltMapping::setCutoffHz(float hz) {
  cutoffHz_ = std::isnan(hz) ? 0.0f : std::max(hz, 0.0f);
}

math::Vec3 TiltMapping::filter(math::Vec3 raw, float dt) {
  // With the filter off the history still follows each reading, so turning it on later continues
  // from the latest one.
  if (cutoffHz_ <= 0 || !primed_) {
    filtered_ = raw;
    primed_ = true;
    return filtered_;
  }
  // First-order RC step; the weight follows the real frame time, so the cut-off holds at any
  // frame rate.
  const float rc = 1.0f / (2.0f * std::numbers::pi_v<float> * cutoffHz_);
  // At 30 Hz rc is about 0.0053 s, so a 1/60 s frame gives alpha = 0.0167 / 0.0220, about 0.76; a
  // dt of 0 gives alpha 0 and repeats the last result.
  const float step = std::max(dt, 0.0f);
  const float alpha = step / (step + rc);
  filtered_ = filtered_ + (raw - filtered_) * alpha;
  return filtered_;
}

math::Vec3 TiltMapping::map(math::Vec3 smoothed) const {
  const math::Vec3 level = smoothed - offset_;
  return {level.x * sensitivity_, level.y, level.z * sensitivity_};
}
