#pragma once
// Base of every collision shape attached to an object: boxes, spheres, capsules, triangle meshes
// and the character capsule. A collider answers for its object (tag, layer, the object itself)
// and follows it: moving, scaling, deactivating or disabling it moves, rescales or removes the
// shape. The object's lossy scale applies to the shape (boxes, spheres and capsules use its
// absolute values, meshes are mirrored with it); a shape's centre is given in the object's own
// axes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/math/math.hpp"

class btCollisionObject;
class btCollisionShape;
class Physics;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // Designer-set: a trigger volume blocks nothing, is never hit by queries and reports every
  // collider that enters it.
  bool isTrigger = false;

  // Tag of the collider's object.
  const std::string& tag() const { return sceneObject().tag; }
  // Layer of the collider's object, 0 to 31.
  int layer() const { return sceneObject().layer; }
  // True while the collider takes part in collisions and queries (its object active, it enabled,
  // its shape not empty). Up to date after Physics::syncTransforms.
  bool inWorld() const { return inWorld_; }
  // Rebuilds the shape from its fields now; without it, changed fields take effect at the start
  // of the next frame (or when the object moves).
  void refreshShape();
  // True when this kind of collider may enter trigger volumes (triangle meshes are scenery and
  // do not).
  virtual bool entersTriggers() const { return true; }

  // The collider takes part while enabled and active: these join and leave the physics.
  void onEnabled() override;
  void onDisabled() override;
  void beforeDestroy() override;

 protected:
  // Builds the shape for the object's lossy scale (negative on mirrored axes); null when there
  // is nothing to collide with (an empty mesh). Called whenever shapeOutOfDate says so or the
  // scale changes.
  virtual std::unique_ptr<btCollisionShape> buildShape(math::Vec3 scale) = 0;
  // True when the fields the current shape was built from have changed since.
  virtual bool shapeOutOfDate() const = 0;
  // Centre of the shape in the object's own axes, before scaling.
  virtual math::Vec3 shapeCenter() const { return math::Vec3::zero(); }
  // False for shapes that stay upright whatever the object's rotation (the character capsule).
  virtual bool followsRotation() const { return true; }
  // World position of the shape's centre from the object's current transform.
  math::Vec3 shapeWorldCentre() const;
  // The centre (shapeCenter) the shape was last placed with.
  math::Vec3 builtCentre() const { return builtCentre_; }
  // The Bullet object of this collider (null before the first build).
  btCollisionObject* collisionObject() const { return object_.get(); }
  // Records the object's transform as synchronised after the collider moved its own object.
  void placeAt(math::Vec3 shapeCentre);
  // Writes one error line "TYPE on /object/path: field FIELD: WHAT" (bad content values that the
  // shape works around).
  void reportBadField(const std::string& field, const std::string& what) const;

 private:
  friend class Physics;
  // Rebuilds the shape when out of date and places it where the object is; returns true when
  // the collider belongs in the world.
  bool sync();
  void track();
  void untrack();

  Physics* physics_ = nullptr;
  std::unique_ptr<btCollisionObject> object_;
  std::unique_ptr<btCollisionShape> shape_;
  math::Vec3 builtScale_ = math::Vec3::one();
  math::Vec3 builtCentre_;
  uint64_t syncedVersion_ = 0;
  bool built_ = false;
  bool inWorld_ = false;
  std::vector<Collider*> inside_;  // Trigger volumes: colliders inside at the last check.
};
