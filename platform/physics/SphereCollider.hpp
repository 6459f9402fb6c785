#pragma once
// A sphere collider. Its radius scales with the largest axis of the object's scale.

#include "platform/physics/Collider.hpp"

class SphereCollider : public Collider {
 public:
  // Designer-set: radius in world units before scaling (> 0).
  float radius = 0.5f;
  // Designer-set: centre of the sphere in the object's own axes.
  math::Vec3 center;

 protected:
  std::unique_ptr<btCollisionShape> buildShape(math::Vec3 scale) override;
  bool shapeOutOfDate() const override { return radius != builtRadius_; }
  math::Vec3 shapeCenter() const override { return center; }

 private:
  float builtRadius_ = 0;
};
