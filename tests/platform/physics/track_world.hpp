#pragma once
// A Bullet collision world holding a track-like triangle mesh, for tests that compare the
// physics module's own queries with Bullet's.

#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

// A rolling, banked ring road with a wall on each side and bumps on the road, placed turned and
// moved off the origin (so mesh space is not world space), plus a box and a sphere beside it.
class TrackWorld {
 public:
  static constexpr int Segments = 240;
  static constexpr int Lanes = 6;
  static constexpr float Radius = 60, Width = 12;

  TrackWorld() : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &configuration_) {
    for (int s = 0; s < Segments; ++s) {
      const int n = (s + 1) % Segments;
      for (int l = 0; l < Lanes; ++l) {
        const float a = Width * l / Lanes, b = Width * (l + 1) / Lanes;
        quad(at(s, a, 0), at(n, a, 0), at(n, b, 0), at(s, b, 0));
      }
      quad(at(s, 0, 0), at(s, 0, 1.5f), at(n, 0, 1.5f), at(n, 0, 0));
      quad(at(s, Width, 0), at(n, Width, 0), at(n, Width, 1.5f), at(s, Width, 1.5f));
    }
    mesh_ = std::make_unique<btBvhTriangleMeshShape>(&triangles_, true);
    const btTransform place = meshPlace();
    add(*mesh_, place);
    box_ = std::make_unique<btBoxShape>(btVector3(1, 1, 1));
    sphere_ = std::make_unique<btSphereShape>(1.2f);
    add(*box_, place * btTransform(btQuaternion::getIdentity(), btVector3(Radius, 1, 0)));
    add(*sphere_, place * btTransform(btQuaternion::getIdentity(), btVector3(0, 1, Radius)));
    world_.updateAabbs();
  }

  // World position `across` the road and `up` off it at segment `s` (may be fractional).
  btVector3 road(float s, float across, float up) const { return meshPlace() * at(s, across, up); }

  // Where the road and walls are placed in the world.
  static btTransform meshPlace() {
    return btTransform(btQuaternion(btVector3(0, 1, 0), 0.7f), btVector3(13, -2, 7));
  }

  btCollisionWorld& world() { return world_; }
  // The road and walls.
  btBvhTriangleMeshShape& mesh() { return *mesh_; }

 private:
  static btVector3 at(float s, float across, float up) {
    const float angle = 2 * SIMD_PI * s / Segments;
    const float r = Radius - Width / 2 + across;
    // Hills, a bank towards the outside and small bumps across the lanes.
    const float height = 3 * std::sin(angle * 3) + 0.08f * across * std::sin(angle * 5) +
                         0.05f * std::sin(across * 2.1f + s);
    return btVector3(r * std::cos(angle), height + up, r * std::sin(angle));
  }

  void quad(const btVector3& a, const btVector3& b, const btVector3& c, const btVector3& d) {
    triangles_.addTriangle(a, b, c);
    triangles_.addTriangle(a, c, d);
  }

  void add(btCollisionShape& shape, const btTransform& place) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(&shape);
    object->setWorldTransform(place);
    world_.addCollisionObject(object.get());
    objects_.push_back(std::move(object));
  }

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  btTriangleMesh triangles_;
  std::unique_ptr<btBvhTriangleMeshShape> mesh_;
  std::unique_ptr<btBoxShape> box_;
  std::unique_ptr<btSphereShape> sphere_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
};
