#pragma once
// A capsule collider (posts, trees, barrels). The character capsule that moves vehicles is
// CharacterCapsule; this one is a plain shape that follows its object.

#include "platform/physics/Collider.hpp"

class CapsuleCollider : public Collider {
 public:
  // Designer-set: radius in world units before scaling (> 0); scales with the larger of the two
  // axes across the capsule.
  float radius = 0.5f;
  // Designer-set: total length including both rounded ends, before scaling; scales with the
  // capsule's own axis. A height below twice the radius gives a sphere.
  float height = 2.0f;
  // Designer-set: axis of the capsule in the object's own axes: 0 = x, 1 = y, 2 = z.
  int direction = 1;
  // Designer-set: centre of the capsule in the object's own axes.
  math::Vec3 center;

 protected:
  std::unique_ptr<btCollisionShape> buildShape(math::Vec3 scale) override;
  bool shapeOutOfDate() const override {
    return radius != builtRadius_ || height != builtHeight_ || direction != builtDirection_;
  }
  math::Vec3 shapeCenter() const override { return center; }

 private:
  float builtRadius_ = 0;
  float builtHeight_ = 0;
  int builtDirection_ = -1;
};
