#pragma once
// Estimates the ground under a vehicle from four wheel probes. Every frame each probe looks
// 1.8 units straight down; per wheel a smoothed contact height falls with a limited speed
// (ramping up to 6 units per second) and rises almost at once, kept between the vehicle's
// height - 18.5 and the height of the probe's first child. From the four smoothed contact
// points it derives the ground's up direction `upDir`, published for traces and tools. It
// moves nothing: the body's look comes from the cosmetic scripts, its motion from the driver.
// Nothing in the game reads it either, so a run nobody watches (headless, without a trace)
// leaves its probes out.

#include <array>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"
#include "platform/physics/Physics.hpp"

class SceneObject;

class carroorientacion : public Script {
 public:
  SceneObject* backLeft = nullptr;   // The four wheel probe points; each one's first child
  SceneObject* backRight = nullptr;  // caps the smoothed height of that wheel.
  SceneObject* frontLeft = nullptr;
  SceneObject* frontRight = nullptr;
  RayHit lr, rr, lf, rf;  // Last probe of left rear, right rear, left front, right front.
  math::Vec3 upDir;       // Estimated ground up (unit); kept while any probe misses.

  void creationStep() override;
  void frameStep() override;

  // Smoothed contact heights of the right rear, left rear, left front and right front wheel.
  std::array<float, 4> smoothedHeights() const { return {rrpointY, lrpointY, lfpointY, rfpointY}; }

 private:
  // Empty when the probes are usable, else what is wrong with them.
  std::string contentProblem() const;

  math::Vec3 rrpoint, lrpoint, lfpoint, rfpoint;
  float rrpointY = 0, lrpointY = 0, lfpointY = 0, rfpointY = 0;
  float rrpointYV = 0, lrpointYV = 0, lfpointYV = 0, rfpointYV = 0;
};
