#pragma once
// A box collider: walls, kerbs, pickups' and fall-out zones' volumes.

#include "platform/physics/Collider.hpp"

class BoxCollider : public Collider {
 public:
  // Designer-set: edge lengths along the object's own axes, world units before scaling (> 0).
  math::Vec3 size = math::Vec3::one();
  // Designer-set: centre of the box in the object's own axes.
  math::Vec3 center;

 protected:
  std::unique_ptr<btCollisionShape> buildShape(math::Vec3 scale) override;
  bool shapeOutOfDate() const override { return size != builtSize_; }
  math::Vec3 shapeCenter() const override { return center; }

 private:
  math::Vec3 builtSize_;
};
