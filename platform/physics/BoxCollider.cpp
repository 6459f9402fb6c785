/*
 * Turns a box's size and its object's scale into a Bullet box shape, and registers the type with
 * its fields. A bad size is reported but still gives a shape.
 */
#include "platform/physics/BoxCollider.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.hpp"

namespace {
// Bullet rounds box corners by its collision margin; keep it well inside thin boxes.
constexpr float DefaultMargin = 0.04f;
constexpr float MinHalfExtent = 0.0005f;
}  // namespace

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(math::Vec3 scale) {
  // Kept as set, not as corrected, because shapeOutOfDate() compares it with the field.
  builtSize_ = size;
  if (!(size.x > 0 && size.y > 0 && size.z > 0))
    reportBadField("size", "every edge length must be above 0; using their absolute values");
  const btVector3 half(std::max(std::fabs(size.x * scale.x) * 0.5f, MinHalfExtent),
                       std::max(std::fabs(size.y * scale.y) * 0.5f, MinHalfExtent),
                       std::max(std::fabs(size.z * scale.z) * 0.5f, MinHalfExtent));
  auto box = std::make_unique<btBoxShape>(half);
  // A thinnest half extent of 0.05 gives a margin of 0.01; from 0.2 up, DefaultMargin applies.
  box->setMargin(std::min(DefaultMargin, half.minAxis() * 0.2f));
  return box;
}

[[maybe_unused]] static const bool registered =
    registerType<BoxCollider>("BoxCollider", [](TypeBuilder<BoxCollider>& t) {
      t.field<bool>("isTrigger", &BoxCollider::isTrigger)
          .field("size", &BoxCollider::size)
          .field("center", &BoxCollider::center);
    });
