#pragma once
// A static triangle-mesh collider: the track, its borders and other scenery. The mesh comes from
// a mesh asset named in content ("mesh") or from code (setMesh, for meshes that a script builds
// at load time). The triangles are copied when the collider is built, and built again when the
// mesh's version grows. Rays hit the triangles only from their front side (clockwise seen from
// the front); capsules collide with both sides. Meshes are scenery: they never enter triggers.

#include <cstdint>
#include <memory>

#include "platform/physics/Collider.hpp"
#include "platform/render/Mesh.hpp"

class MeshCollider : public Collider {
 public:
  // Designer-set: the mesh asset; null collides with nothing.
  std::shared_ptr<Mesh> mesh;

  // Uses `m` from now on (null for none), at once. Growing the mesh's version takes effect at the
  // start of the next frame, or at once with refreshShape.
  void setMesh(std::shared_ptr<Mesh> m) {
    mesh = std::move(m);
    refreshShape();
  }
  bool entersTriggers() const override { return false; }

 protected:
  std::unique_ptr<btCollisionShape> buildShape(math::Vec3 scale) override;
  bool shapeOutOfDate() const override;

 private:
  std::weak_ptr<Mesh> builtMesh_;  // Compared by owner, so a freed mesh never looks like a new one.
  uint64_t builtVersion_ = 0;
};
