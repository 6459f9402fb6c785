/*
 * Turns radius and object scale into a Bullet sphere, and registers the collider's fields during
 * static initialization.
 */
#include "platform/physics/SphereCollider.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.hpp"

namespace {
constexpr float MinRadius = 0.0005f;
}  // namespace

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(math::Vec3 scale) {
  // Kept with its sign because shapeOutOfDate compares it with radius; an absolute value would
  // leave a negative radius permanently out of date.
  builtRadius_ = radius;
  if (!(radius > 0)) reportBadField("radius", "must be above 0; using its absolute value");
  const float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  // Radius -0.5 at scale (1, -3, 2) gives 1.5; a zero radius gives MinRadius.
  return std::make_unique<btSphereShape>(std::max(std::fabs(radius) * s, MinRadius));
}

[[maybe_unused]] static const bool registered =
    registerType<SphereCollider>("SphereCollider", [](TypeBuilder<SphereCollider>& t) {
      t.field<bool>("isTrigger", &SphereCollider::isTrigger)
          .field("radius", &SphereCollider::radius)
          .field("center", &SphereCollider::center);
    });
