/*
 * Stateless arithmetic for wall contacts. The result of classify decides the path: a glancing
 * contact is worked out by glance, a head-on one is tested by crashes and, when fast enough,
 * shaped by flight.
 */
#include "vehicle/wall_contact.hpp"

#include <cmath>

namespace wall_contact {

Contact classify(math::Vec3 choquedireccion, math::Vec3 left, math::Vec3 right) {
  const float aL = math::angleBetween(choquedireccion, left);
  const float aR = math::angleBetween(choquedireccion, right);
  Contact c;
  c.normalToLeft = aL < aR;
  c.angle = c.normalToLeft ? aL : aR;
  // The negated comparison makes an angle that is not a number count as head-on.
  c.headOn = !(std::fabs(c.angle) < HeadOnAngle);
  return c;
}

bool crashes(float speed, float maxSpeed) {
  return speed > maxSpeed / 3;
}

Glance glance(const Contact& contact, float speed, float maxSpeed, float dt) {
  const float a = contact.angle;
  const float share = speed / maxSpeed;
  // With the normal to the left, angle 30, speed 150 of 300 and dt 0.02 give a turn of -4.5
  // degrees and a speed change of -10.
  Glance g;
  if (contact.normalToLeft) {
    // Barrier on the right: turn left.
    g.turn = dt * a * share * -15;
    g.roll = a / -180;
    g.speedChange = dt * g.roll * (maxSpeed * share) * 20;
    g.steering = -0.5f;
  } else {
    g.turn = dt * a * share * 15;
    g.roll = a / 180;
    g.speedChange = dt * g.roll * (maxSpeed * share) * -20;
    g.steering = 0.5f;
  }
  return g;
}

Flight flight(float dA, float dB, math::Vec3 dirA, math::Vec3 dirB, math::Vec3 choquedireccion,
              float speed) {
  Flight f;
  const math::Vec3 along = dA > dB ? dirA : dirB;
  f.movimiento = (along + choquedireccion * 4) * (speed * 0.0005f / 12);
  f.rotaciony = dA > dB ? 1.0f : -1.0f;
  // Barriers equally far on both sides (or none within reach) tilt the nose the most.
  const float gap = std::fabs(dA / 12 - dB / 12);
  f.rotacionx = gap > 0 ? math::clamp(20 / gap, 0, CrashPitchMax) : CrashPitchMax;
  return f;
}

// Unlike race_progress::nextIndex this does not wrap to 0: with 10 waypoints, punto 9 and 10 both
// give index 9.
int32_t putBackIndex(int32_t punto, int32_t count) {
  return punto < count ? punto : punto - 1;
}

}  // namespace wall_contact
