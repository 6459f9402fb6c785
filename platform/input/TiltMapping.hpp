#pragma once
// How the device's tilt reaches scripts: the raw accelerometer reading is smoothed by an optional
// first-order low-pass, then a calibration offset is taken off and the sideways and forward
// components are scaled by a sensitivity. The vertical component carries gravity and is only
// offset. With no offset, sensitivity 1 and the low-pass off, the reading passes through bit for
// bit.

#include "platform/math/math.hpp"

class TiltMapping {
 public:
  // The reading of a device held upright and still, in g.
  static constexpr math::Vec3 Upright{0, -1, 0};
  // Sensitivity range; setSensitivity clamps into it.
  static constexpr float MinSensitivity = 0.5f;
  static constexpr float MaxSensitivity = 2.0f;
  // The low-pass cut-off the game uses when smoothing is on, in Hz.
  static constexpr float DefaultCutoffHz = 30.0f;

  // Offset taken off every reading, in g; zero when not calibrated.
  math::Vec3 offset() const { return offset_; }
  void setOffset(math::Vec3 offset) { offset_ = offset; }
  // Factor on the sideways (x) and forward (z) tilt, MinSensitivity..MaxSensitivity.
  float sensitivity() const { return sensitivity_; }
  void setSensitivity(float sensitivity);
  // Low-pass cut-off in Hz; 0 or less turns the filter off (readings pass straight through).
  float cutoffHz() const { return cutoffHz_; }
  void setCutoffHz(float hz);

  // Makes `raw` the neutral attitude: the offset becomes raw - Upright, so holding the device
  // that way reads as upright.
  void calibrate(math::Vec3 raw) { offset_ = raw - Upright; }

  // Feeds the raw reading taken `dt` real seconds (>= 0) after the previous one and returns the
  // smoothed raw reading. The first reading after reset() (or with the filter off) is taken as is.
  math::Vec3 filter(math::Vec3 raw, float dt);
  // The smoothed raw reading of the last filter() call; Upright before any.
  math::Vec3 filtered() const { return filtered_; }
  // Forgets the smoothing history; the next reading is taken as is.
  void reset() { primed_ = false; }

  // The reading scripts see for the smoothed raw reading `smoothed`.
  math::Vec3 map(math::Vec3 smoothed) const;

 private:
  math::Vec3 offset_{0, 0, 0};
  float sensitivity_ = 1;
  float cutoffHz_ = 0;
  math::Vec3 filtered_ = Upright;
  bool primed_ = false;
};
