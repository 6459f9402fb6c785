/*
 * Keeps one Bullet collision object in step with the scene object that carries the collider.
 * Enabling hands the collider to the engine's Physics, and disabling or destroying it takes it
 * back. In between, Physics calls sync, which rebuilds the shape or moves the Bullet object when
 * something changed and answers whether the collider belongs in the world.
 */
#include "platform/physics/Collider.hpp"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/bullet_convert.hpp"

using bullet_convert::toBt;

Collider::Collider() = default;

Collider::~Collider() {
  // Has to happen while object_ still exists, because the world may hold a pointer to it. After an
  // earlier untrack physics_ is null and this does nothing.
  untrack();
}

void Collider::onEnabled() {
  track();
}

void Collider::onDisabled() {
  untrack();
}

void Collider::beforeDestroy() {
  untrack();
}

void Collider::refreshShape() {
  if (physics_) physics_->refresh(*this);
}

void Collider::track() {
  if (!physics_) Physics::of(engine()).addCollider(*this);
}

void Collider::untrack() {
  if (physics_) physics_->removeCollider(*this);
}

math::Vec3 Collider::shapeWorldCentre() const {
  const SceneObject& o = sceneObject();
  return o.position() + o.rotation() * math::scale(shapeCenter(), builtScale_);
}

void Collider::placeAt(math::Vec3 shapeCentre) {
  if (!object_) return;
  btTransform t = object_->getWorldTransform();
  t.setOrigin(toBt(shapeCentre));
  object_->setWorldTransform(t);
  if (inWorld_) physics_->world().updateSingleAabb(object_.get());
  // Physics still holds the older version and calls sync once more, which then finds the transform
  // already handled.
  syncedVersion_ = sceneObject().transformVersion();
}

bool Collider::sync() {
  // Tracked colliders are active and enabled: onDisabled stops the tracking.
  const SceneObject& o = sceneObject();
  const uint64_t version = o.transformVersion();
  bool moved = !built_ || version != syncedVersion_ || shapeCenter() != builtCentre_;
  const math::Vec3 scale = moved ? o.worldScale() : builtScale_;
  const bool rebuild = !built_ || scale != builtScale_ || shapeOutOfDate();
  if (rebuild) {
    // The world keeps a pointer to the shape: take the object out while the shape changes.
    const bool wasInWorld = inWorld_;
    if (wasInWorld) physics_->world().removeCollisionObject(object_.get());
    shape_ = buildShape(scale);
    builtScale_ = scale;
    built_ = true;
    if (!object_) {
      object_ = std::make_unique<btCollisionObject>();
      object_->setUserPointer(this);
    }
    object_->setCollisionShape(shape_.get());
    if (wasInWorld) {
      if (shape_) {
        physics_->world().addCollisionObject(object_.get());
      } else {
        inWorld_ = false;
        // With inWorld_ already false, Physics::leaveWorld returns early, so the trigger lists are
        // cleaned here.
        physics_->dropFromTriggers(*this);
      }
    }
    // A new scale shifts the scaled centre, and a new Bullet object has no position yet, so a
    // rebuild always places it again.
    moved = true;
  }
  if (!shape_) return false;
  if (moved) {
    builtCentre_ = shapeCenter();
    btTransform t;
    t.setOrigin(toBt(o.position() + o.rotation() * math::scale(builtCentre_, builtScale_)));
    t.setRotation(followsRotation() ? toBt(o.rotation()) : btQuaternion::getIdentity());
    object_->setWorldTransform(t);
    if (inWorld_) physics_->world().updateSingleAabb(object_.get());
    syncedVersion_ = version;
  }
  return true;
}

void Collider::reportBadField(const std::string& field, const std::string& what) const {
  const std::string type = typeInfo() ? typeInfo()->name : std::string("Collider");
  logError(sceneObject().path(), type + ": field " + field + ": " + what);
}
