#pragma once
// platform/physics: collision for the whole game on Bullet's collision library. It offers
// colliders from scene content (boxes, spheres, capsules, triangle meshes), the character
// capsule that moves vehicles with collide-and-slide, ray and line queries, trigger volumes and
// collision layers. It is not a dynamics simulation: there are no rigid bodies, forces or
// gravity; every vehicle is a kinematic capsule that its script moves.
//
// One Physics module lives in an engine; colliders add it on first use (Physics::of), so a
// scene file needs nothing but its collider components. Colliders follow their objects: every
// query and every capsule move first brings moved colliders up to date. Changed shape fields
// (a box's size, a capsule's radius) take effect at the start of the next frame, when the object
// moves, or at once with Collider::refreshShape. Trigger volumes are checked once per frame,
// after the after-frame steps.
//
// Layers: every collider is on its object's layer (0 to 31). Queries take a mask whose bit n
// includes layer n. Capsules and triggers meet a collider when the layer collision table says
// their two layers collide (all pairs do unless told otherwise). What each layer means is up
// to the content.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/math/math.hpp"

class btCollisionWorld;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDbvtBroadphase;
class btCollisionObject;
class Collider;
class SceneObject;

// What a ray or line query touched first.
struct RayHit {
  float distance = 0;            // World units from the query's start to the point.
  math::Vec3 point;              // Hit point on the collider's surface, world space.
  math::Vec3 normal;             // Unit surface normal at the point, facing the query's start.
  Collider* collider = nullptr;  // The collider hit.
  SceneObject* sceneObject = nullptr;  // The collider's object.
  std::string tag;                     // That object's tag at the time of the query.
};

class Physics : public EngineModule {
 public:
  // Mask that includes every layer (the default of every query).
  static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
  // Number of collision layers; layers are numbered 0 to LayerCount - 1.
  static constexpr int LayerCount = 32;
  // Rays longer than this (world units) are cut to it, so an infinite length is allowed.
  static constexpr float MaxQueryDistance = 100000.0f;

  explicit Physics(Engine& engine);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The physics of `engine`, added to it on first use.
  static Physics& of(Engine& engine);
  // Mask bit of `layer` (1 << layer); 0 for a layer outside 0..31.
  static uint32_t layerBit(int layer) {
    return layer >= 0 && layer < LayerCount ? (1u << layer) : 0u;
  }

  // ---- Queries (any time outside of Bullet callbacks) ----
  // First collider along the ray from `origin` along `direction` (any non-zero length) within
  // `maxDistance` world units whose layer is in `layerMask`. Trigger volumes are never hit, nor
  // is a box, sphere or capsule that contains the origin (a vehicle's probes start inside its
  // own capsule); triangle meshes are hit only from their front side. Empty when nothing is hit.
  std::optional<RayHit> rayCast(math::Vec3 origin, math::Vec3 direction, float maxDistance,
                                uint32_t layerMask = AllLayers);
  // The same query along the segment from `from` to `to`; distance is measured from `from`.
  std::optional<RayHit> lineCast(math::Vec3 from, math::Vec3 to, uint32_t layerMask = AllLayers);

  // ---- Layer collision table ----
  // Whether capsules and triggers on layer `a` meet colliders on layer `b` (symmetric; both
  // layers 0..31, others are ignored).
  void setLayersCollide(int a, int b, bool collide);
  // True when layers `a` and `b` meet; false when either is outside 0..31.
  bool layersCollide(int a, int b) const;
  // Mask of every layer that `layer` meets; 0 for a layer outside 0..31.
  uint32_t layerCollisionMask(int layer) const;

  // ---- Book-keeping ----
  // Brings every collider whose object moved, turned or was rescaled up to date with it
  // (queries and capsule moves call it themselves).
  void syncTransforms();
  // Brings `collider` up to date with its object and its shape fields now.
  void refresh(Collider& collider);
  // Checks every trigger volume and reports the colliders that entered one since the last check
  // (beforeGuiPass runs it each frame). Reports go to onTriggerEntered of every component of the
  // trigger's object (with the entering collider) and of the entering collider's object (with
  // the trigger), enabled or not.
  void processTriggers();
  // Colliders that take part in collisions and queries now (active, enabled, with a shape).
  size_t colliderCount() const;
  // The engine this physics belongs to.
  Engine& engine() const { return engine_; }

  // ---- EngineModule ----
  // Rebuilds the shapes whose fields changed during the last frame.
  void beginFrame() override;
  void beforeGuiPass() override;
  void objectDestroyed(SceneObject& object) override;
  // Wire frames of every collider in the world: scenery grey-green, triggers orange, character
  // capsules cyan.
  void collectDebugLines(std::vector<DebugLine>& out) override;

  // ---- For colliders ----
  // Starts tracking `collider` (it joins the world at the next synchronisation).
  void addCollider(Collider& collider);
  // Stops tracking `collider` and takes it out of the world and of every trigger's contents.
  void removeCollider(Collider& collider);
  // The Bullet world (capsule sweeps).
  btCollisionWorld& world() { return *world_; }

 private:
  friend class Collider;
  // A collider with the version of its object's transform it was last brought up to date at.
  struct Tracked {
    Collider* collider;
    const SceneObject* object;
    uint64_t version;
  };
  struct TriggerEvent {
    Collider* trigger;
    Collider* entering;
  };
  std::optional<RayHit> castSegment(math::Vec3 from, math::Vec3 unitDirection, float length,
                                    uint32_t layerMask);
  void enterWorld(Collider& c);
  std::vector<Tracked>::iterator find(const Collider& c);
  void sync(Tracked& t);
  void leaveWorld(Collider& c);
  void dropFromTriggers(Collider& c);

  Engine& engine_;
  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btCollisionWorld> world_;
  std::vector<Tracked> tracked_;  // Every tracked collider, in the order they came.
  // The newest transform version at the last look through tracked_ that left every collider in
  // step with its object; 0 when that look left one behind or a collider came since.
  uint64_t inStepAt_ = 0;
  std::vector<Collider*> overlapScratch_;    // Reused by processTriggers.
  std::vector<TriggerEvent> pendingEvents_;  // Entries found, not yet delivered.
  uint32_t layerMasks_[LayerCount];
};
