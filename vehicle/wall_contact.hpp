#pragma once
// The rules of the player's wall contacts. The capsule's contact report records the last
// contact (its normal x 0.25); the next driving step resolves it once. A contact whose normal
// lies within 45 degrees of one of the vehicle's side axes is a glancing one: the vehicle turns
// away from the barrier and loses speed. Any other (a barrier ahead or behind, or a surface
// facing up) is head-on: above a third of the top speed it throws the vehicle into a hard crash
// (a short flight with a spin, then a put-back on the track), below it stops the vehicle dead.

#include <cstdint>

#include "platform/math/math.hpp"

namespace wall_contact {

// A contact whose normal lies this many degrees or more from both side axes is head-on.
inline constexpr float HeadOnAngle = 45;
// Reach of the two rays that pick the side a crashed vehicle is thrown to, world units.
inline constexpr float CrashRayLength = 10;
// Tilt of a crashed vehicle's nose at most, degrees.
inline constexpr float CrashPitchMax = 15;

struct Contact {
  bool normalToLeft =
      false;            // The normal points to the vehicle's left: the barrier is on its right.
  float angle = 0;      // Degrees between the normal and that side's axis, 0..90.
  bool headOn = false;  // angle >= HeadOnAngle.
};

// Sorts a recorded contact normal (`choquedireccion`) against the vehicle's side axes in world
// space; a tie (a normal straight ahead, behind or up) counts as the right side.
Contact classify(math::Vec3 choquedireccion, math::Vec3 left, math::Vec3 right);

// A head-on contact at `speed` is a hard crash when faster than a third of `maxSpeed`.
bool crashes(float speed, float maxSpeed);

// What a glancing contact does in one driving step of `dt` seconds.
struct Glance {
  float turn = 0;         // Added to the steered heading, degrees (away from the barrier).
  float speedChange = 0;  // Added to the speed: a × dt ÷ 9 of it is lost.
  float steering = 0;     // The steering it leaves: -0.5 turning left, 0.5 turning right.
  float roll = 0;         // Roll kick: a ÷ -180 turning left, a ÷ 180 turning right.
};
Glance glance(const Contact& contact, float speed, float maxSpeed, float dt);

// How a hard crash throws the vehicle.
struct Flight {
  math::Vec3 movimiento;  // Flight velocity, world units per second (`choquemovimiento`).
  float rotaciony = 0;    // Spin direction: +1 thrown right-forward, -1 left-forward.
  float rotacionx = 0;    // Nose tilt, 0..15 degrees (`choquerotacionx`).
};
// `dA` and `dB` are the hit distances of the right-forward and left-forward rays (0 when a ray
// hits nothing), `dirA` and `dirB` their directions (the vehicle's (1, 0, 1) and (-1, 0, 1) in
// world space, not normalised). The vehicle is thrown along the ray whose barrier is farther,
// left-forward on a tie.
Flight flight(float dA, float dB, math::Vec3 dirA, math::Vec3 dirB, math::Vec3 choquedireccion,
              float speed);

// Child index of the waypoint a crashed vehicle is put back on: the one after the waypoint
// last reached (child `punto`), or the last waypoint itself when that was the last one reached.
int32_t putBackIndex(int32_t punto, int32_t count);

}  // namespace wall_contact
