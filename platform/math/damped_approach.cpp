/*
 * Eases a vector as a critically damped spring, with a polynomial quotient standing in for the
 * exponential decay.
 */
#include "platform/math/damped_approach.hpp"

#include <algorithm>

namespace math {

Vec3 dampedApproach(Vec3 c, Vec3 g, Vec3& v, float T, float dt) {
  float t_ = std::max(0.0001f, T);
  float omega = 2.0f / t_;
  float x = omega * dt;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vec3 d = c - g;
  Vec3 t = (v + d * omega) * dt;
  v = (v - t * omega) * e;
  Vec3 r = g + (d + t) * e;
  // A positive dot means the step went past the target.
  if (dot(g - c, r - g) > 0.0f) {
    r = g;
    v = Vec3::zero();
  }
  return r;
}

}  // namespace math
