#pragma once
// Conversions between the game's math types and Bullet's, shared by the physics sources.

#include <btBulletCollisionCommon.h>

#include "platform/math/math.hpp"

class Collider;

namespace bullet_convert {

// Game vector to Bullet vector.
inline btVector3 toBt(math::Vec3 v) {
  return {v.x, v.y, v.z};
}
// Bullet vector to game vector.
inline math::Vec3 fromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
// Game rotation to Bullet rotation (same convention: x, y, z, w of a unit quaternion).
inline btQuaternion toBt(math::Quat q) {
  return {q.x, q.y, q.z, q.w};
}
// The collider that owns a Bullet object (every object in the physics world has one).
inline Collider* colliderOf(const btCollisionObject* o) {
  return o ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}

}  // namespace bullet_convert
