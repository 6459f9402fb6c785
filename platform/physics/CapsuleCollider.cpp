/*
 * Builds a Bullet capsule along one of the object's axes from the radius, height and direction,
 * scaled with the object, and registers the type with its fields. A bad radius or direction is
 * reported, then replaced by a usable value.
 */
#include "platform/physics/CapsuleCollider.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/TypeRegistry.hpp"

namespace {
constexpr float MinRadius = 0.0005f;
}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(math::Vec3 scale) {
  builtRadius_ = radius;
  builtHeight_ = height;
  // The raw value, not the corrected axis: storing 1 for a direction of 5 would leave
  // shapeOutOfDate() true after every build.
  builtDirection_ = direction;
  if (!(radius > 0)) reportBadField("radius", "must be above 0; using its absolute value");
  int axis = direction;
  if (axis < 0 || axis > 2) {
    reportBadField("direction",
                   std::to_string(direction) + " is not 0 (x), 1 (y) or 2 (z); using 1");
    axis = 1;
  }
  scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
  const float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
  const float across = axis == 0   ? std::max(scale.y, scale.z)
                       : axis == 1 ? std::max(scale.x, scale.z)
                                   : std::max(scale.x, scale.y);
  const float r = std::max(std::fabs(radius) * across, MinRadius);
  // Bullet's capsule height leaves out the rounded ends. Radius 0.5 and height 2 along y at scale
  // (1, 2, 3) give r = 1.5 and a cylinder of 4 - 3 = 1.
  const float cylinder = std::max(std::fabs(height) * along - 2 * r, 0.0f);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
  return std::make_unique<btCapsuleShape>(r, cylinder);
}

[[maybe_unused]] static const bool registered =
    registerType<CapsuleCollider>("CapsuleCollider", [](TypeBuilder<CapsuleCollider>& t) {
      t.field<bool>("isTrigger", &CapsuleCollider::isTrigger)
          .field("radius", &CapsuleCollider::radius)
          .field("height", &CapsuleCollider::height)
          .field("direction", &CapsuleCollider::direction)
          .field("center", &CapsuleCollider::center);
    });
