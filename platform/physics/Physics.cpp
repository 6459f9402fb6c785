/*
 * Keeps a Bullet collision world in step with the scene's colliders and answers ray queries,
 * trigger checks and debug drawing from it. Tracked entries pair a collider with its object and
 * the transform version it was last synchronised at; sync then lets the collider rebuild or place
 * its shape and puts it in or out of the world. Ray casts, trigger processing and debug lines call
 * syncTransforms first, so they see objects where they are now. Layers and triggers are filtered
 * in the query callbacks, not by Bullet's own groups. Entries hold plain pointers, so a collider
 * has to be removed before it or its object is freed.
 */
#include "platform/physics/Physics.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/ray_query.hpp"

using bullet_convert::colliderOf;
using bullet_convert::fromBt;
using bullet_convert::toBt;

namespace {

// A ray that starts this close to a shape's surface counts as starting inside it.
constexpr float InsideTolerance = 0.001f;

// True when the world point lies inside (or on) a box, sphere or capsule object. Other shapes
// (triangle meshes) have no inside.
bool shapeContains(const btCollisionObject& object, const btVector3& worldPoint) {
  const btCollisionShape* shape = object.getCollisionShape();
  const int type = shape->getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE &&
      type != CAPSULE_SHAPE_PROXYTYPE)
    return false;
  // invXform undoes rotation and translation only. That is enough because the object's scale is
  // already part of the shape's dimensions.
  const btVector3 p = object.getWorldTransform().invXform(worldPoint);
  switch (type) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      return std::fabs(p.x()) <= half.x() + InsideTolerance &&
             std::fabs(p.y()) <= half.y() + InsideTolerance &&
             std::fabs(p.z()) <= half.z() + InsideTolerance;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius() + InsideTolerance;
      return p.length2() <= r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* capsule = static_cast<const btCapsuleShape*>(shape);
      const int axis = capsule->getUpAxis();
      btVector3 onAxis(0, 0, 0);
      // Nearest point on the segment between the centres of the two round ends; the half height
      // leaves those ends out. With half height 0.5 and radius 0.5, a point at 0.9 along the axis
      // clamps to 0.5, is 0.4 away and so lies inside.
      onAxis[axis] = btClamped(p[axis], -capsule->getHalfHeight(), capsule->getHalfHeight());
      const btScalar r = capsule->getRadius() + InsideTolerance;
      return (p - onAxis).length2() <= r * r;
    }
    default:
      return false;
  }
}

// Closest non-trigger hit on the masked layers, skipping shapes that contain the ray's start.
struct QueryRayCallback : btCollisionWorld::RayResultCallback {
  QueryRayCallback(const btVector3& from, uint32_t mask) : from_(from), mask_(mask) {
    // Makes Bullet drop triangles hit from behind, so a ray passes through a mesh's back side.
    // Boxes, spheres and capsules are not affected by this flag.
    m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
  }

  // Replaces Bullet's group and mask test. A shape that contains the start is skipped as a whole,
  // so a ray cast from within an object's own box, sphere or capsule does not hit it.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Collider* c = colliderOf(object);
    if (!c || c->isTrigger || !(Physics::layerBit(c->layer()) & mask_)) return false;
    return !shapeContains(*object, from_);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Shortens the ray to this hit, so Bullet reports only nearer ones from here on and the last
    // result kept is the closest.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    // Depending on the shape, Bullet gives the normal in world space or in the object's axes; the
    // latter still needs the object's rotation.
    normal = normalInWorldSpace
                 ? r.m_hitNormalLocal
                 : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  btVector3 normal{0, 0, 0};

 private:
  btVector3 from_;
  uint32_t mask_;
};

// Every collider that overlaps one trigger volume.
struct TriggerContactCallback : btCollisionWorld::ContactResultCallback {
  TriggerContactCallback(const btCollisionObject* trigger, const Physics& physics, int layer,
                         std::vector<Collider*>& found)
      : trigger_(trigger), physics_(physics), layer_(layer), found_(found) {}

  // Other triggers are left out, so two overlapping trigger volumes do not report each other.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Collider* c = colliderOf(object);
    return object != trigger_ && c && !c->isTrigger && c->entersTriggers() &&
           physics_.layersCollide(layer_, c->layer());
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    // Bullet may also report points where the shapes are close but still apart, with a positive
    // distance. Exact touching (distance 0) counts as inside.
    if (point.getDistance() > 0) return 0;
    // The trigger can be on either side of the pair.
    const btCollisionObject* other =
        a->getCollisionObject() == trigger_ ? b->getCollisionObject() : a->getCollisionObject();
    Collider* c = colliderOf(other);
    // One overlapping pair can yield several contact points, but the collider is listed once.
    if (c && std::find(found_.begin(), found_.end(), c) == found_.end()) found_.push_back(c);
    return 0;
  }

 private:
  const btCollisionObject* trigger_;
  const Physics& physics_;
  int layer_;
  std::vector<Collider*>& found_;
};

// Turns Bullet's wire-frame drawing into debug-view lines.
class DebugLineCollector : public btIDebugDraw {
 public:
  explicit DebugLineCollector(std::vector<DebugLine>& out) : out_(out) {}
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    out_.push_back(
        DebugLine{fromBt(from), fromBt(to), math::Color{color.x(), color.y(), color.z(), 1}});
  }
  // These are pure virtual in Bullet's interface, so they have to exist even though only lines are
  // collected.
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                        const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  std::vector<DebugLine>& out_;
  int mode_ = DBG_DrawWireframe;
};

// The size is read again on each pass, so components added during delivery receive the call too.
template <class F>
void deliverToComponents(SceneObject& object, F&& call) {
  // By index: a receiver may add components while we go.
  for (size_t i = 0; i < object.components().size(); ++i) call(*object.components()[i]);
}

}  // namespace

Physics::Physics(Engine& engine)
    : engine_(engine),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()) {
  // Nothing asks the broadphase for its pair list (queries walk its trees directly), so it
  // need not keep one up to date on every insertion and move.
  broadphase_->m_deferedcollide = true;
  // The world keeps plain pointers to the dispatcher, broadphase and configuration, which must
  // outlive it.
  world_ = std::make_unique<btCollisionWorld>(dispatcher_.get(), broadphase_.get(),
                                              configuration_.get());
  // Every layer starts out colliding with every layer, itself included.
  std::fill(std::begin(layerMasks_), std::end(layerMasks_), AllLayers);
}

// Colliders own their Bullet objects and may live on after this module, so each is taken out of
// the world and loses its pointers to the module and to other colliders.
Physics::~Physics() {
  for (const Tracked& t : tracked_) {
    Collider* c = t.collider;
    if (c->inWorld_) world_->removeCollisionObject(c->object_.get());
    c->inWorld_ = false;
    c->inside_.clear();
    c->physics_ = nullptr;
  }
}

// The module is created on the first request for an engine that has none yet.
Physics& Physics::of(Engine& engine) {
  if (auto* p = engine.module<Physics>()) return *p;
  return static_cast<Physics&>(engine.addModule(std::make_unique<Physics>(engine)));
}

// Changes both masks so that the relation stays symmetric: switching off 2 and 5 clears bit 5 in
// mask 2 and bit 2 in mask 5. Layers out of range have no bit and are ignored, which also guards
// the array index.
void Physics::setLayersCollide(int a, int b, bool collide) {
  if (!layerBit(a) || !layerBit(b)) return;
  if (collide) {
    layerMasks_[a] |= layerBit(b);
    layerMasks_[b] |= layerBit(a);
  } else {
    layerMasks_[a] &= ~layerBit(b);
    layerMasks_[b] &= ~layerBit(a);
  }
}

bool Physics::layersCollide(int a, int b) const {
  // The bit test comes first because an out-of-range layer must not index the array.
  return layerBit(a) && (layerMasks_[a] & layerBit(b)) != 0;
}

uint32_t Physics::layerCollisionMask(int layer) const {
  return layerBit(layer) ? layerMasks_[layer] : 0u;
}

void Physics::addCollider(Collider& collider) {
  if (find(collider) != tracked_.end()) return;
  // Version 0 is older than any object's, so the first synchronisation builds the shape.
  tracked_.push_back(Tracked{&collider, &collider.sceneObject(), 0});
  collider.physics_ = this;
  // Adding a collider need not change the global transform version, so without this reset the next
  // syncTransforms could return early and miss it.
  inStepAt_ = 0;
}

void Physics::removeCollider(Collider& collider) {
  auto it = find(collider);
  if (it == tracked_.end()) return;
  // Must run while the collider is still tracked and its Bullet object is still in the world.
  leaveWorld(collider);
  tracked_.erase(it);
  collider.physics_ = nullptr;
  // Entries are emptied, not erased, because processTriggers may be walking this list by index
  // when a receiver removes a collider.
  for (TriggerEvent& e : pendingEvents_) {
    if (e.trigger == &collider) e.trigger = nullptr;
    if (e.entering == &collider) e.entering = nullptr;
  }
}

void Physics::enterWorld(Collider& c) {
  if (c.inWorld_) return;
  world_->addCollisionObject(c.object_.get());
  c.inWorld_ = true;
}

void Physics::leaveWorld(Collider& c) {
  if (!c.inWorld_) return;
  world_->removeCollisionObject(c.object_.get());
  c.inWorld_ = false;
  dropFromTriggers(c);
}

void Physics::dropFromTriggers(Collider& c) {
  // If this collider is itself a trigger, whatever it contains is reported afresh once it returns.
  c.inside_.clear();
  // What leaves the world leaves every trigger too, so coming back counts as a new entry.
  for (const Tracked& t : tracked_) {
    auto& inside = t.collider->inside_;
    inside.erase(std::remove(inside.begin(), inside.end(), &c), inside.end());
  }
}

std::vector<Physics::Tracked>::iterator Physics::find(const Collider& c) {
  return std::find_if(tracked_.begin(), tracked_.end(),
                      [&](const Tracked& t) { return t.collider == &c; });
}

void Physics::sync(Tracked& t) {
  if (t.collider->sync())
    enterWorld(*t.collider);
  else
    leaveWorld(*t.collider);
  // Takes the version the collider really reached, which stays behind the object's when no shape
  // could be built.
  t.version = t.collider->syncedVersion_;
}

void Physics::syncTransforms() {
  // Queries run many times a frame, mostly with nothing moved since the last one; otherwise only
  // a version check for each collider that did not move.
  const uint64_t latest = SceneObject::latestTransformVersion();
  // Zero means that some collider may be out of step, so it forces a pass through the list.
  if (inStepAt_ != 0 && inStepAt_ == latest) return;
  bool inStep = true;
  for (Tracked& t : tracked_) {
    const uint64_t version = t.object->transformVersion();
    if (version == t.version) continue;
    // Only transform versions are compared here. Edited fields on an object that has not moved
    // wait for beginFrame or refresh.
    sync(t);
    // A collider without a shape stays behind, to be tried again at the next query.
    inStep = inStep && t.version == version;
  }
  inStepAt_ = inStep ? latest : 0;
}

void Physics::refresh(Collider& c) {
  if (auto it = find(c); it != tracked_.end()) sync(*it);
}

// Synchronises without comparing versions, since a changed radius or mesh does not show in the
// object's transform version.
void Physics::beginFrame() {
  for (Tracked& t : tracked_) sync(t);
}

size_t Physics::colliderCount() const {
  return static_cast<size_t>(std::count_if(tracked_.begin(), tracked_.end(),
                                           [](const Tracked& t) { return t.collider->inWorld_; }));
}

std::optional<RayHit> Physics::rayCast(math::Vec3 origin, math::Vec3 direction, float maxDistance,
                                       uint32_t layerMask) {
  const float length = direction.length();
  // Written as negated comparisons so that NaN is refused as well. The direction's length does not
  // stretch the ray: (0, 0, 5) with a maximum distance of 10 reaches 10 units, not 50.
  if (!(length > math::Epsilon) || !(maxDistance > 0)) return std::nullopt;
  return castSegment(origin, direction / length, std::min(maxDistance, MaxQueryDistance),
                     layerMask);
}

std::optional<RayHit> Physics::lineCast(math::Vec3 from, math::Vec3 to, uint32_t layerMask) {
  const math::Vec3 d = to - from;
  const float length = d.length();
  if (!(length > math::Epsilon)) return std::nullopt;
  // A line longer than MaxQueryDistance is cut off there, so its far end is not tested.
  return castSegment(from, d / length, std::min(length, MaxQueryDistance), layerMask);
}

std::optional<RayHit> Physics::castSegment(math::Vec3 from, math::Vec3 unitDirection, float length,
                                           uint32_t layerMask) {
  syncTransforms();
  const btVector3 a = toBt(from);
  const btVector3 b = toBt(from + unitDirection * length);
  QueryRayCallback callback(a, layerMask);
  ray_query::rayTest(*world_, a, b, callback);
  if (!callback.hasHit()) return std::nullopt;
  Collider* c = colliderOf(callback.m_collisionObject);
  RayHit hit;
  // The fraction is relative to the whole segment: 0.25 on a segment of 20 gives a distance of 5.
  // This holds only because the direction has unit length.
  hit.distance = callback.m_closestHitFraction * length;
  hit.point = from + unitDirection * hit.distance;
  // A normal too short to normalise is replaced by one pointing back along the ray.
  hit.normal =
      fromBt(callback.normal.fuzzyZero() ? -toBt(unitDirection) : callback.normal.normalized());
  hit.collider = c;
  hit.sceneObject = &c->sceneObject();
  hit.tag = c->tag();
  return hit;
}

// Works in two passes: it first collects new entries from every trigger, then calls the receivers,
// so no component code runs while the world and the tracked list are being walked.
void Physics::processTriggers() {
  syncTransforms();
  for (const Tracked& t : tracked_) {
    Collider* trigger = t.collider;
    if (!trigger->inWorld_) continue;
    if (!trigger->isTrigger) {
      // Forgetting the contents means that colliders still there are reported again if this one
      // becomes a trigger later.
      trigger->inside_.clear();
      continue;
    }
    overlapScratch_.clear();
    TriggerContactCallback callback(trigger->object_.get(), *this, trigger->layer(),
                                    overlapScratch_);
    world_->contactTest(trigger->object_.get(), callback);
    for (Collider* c : overlapScratch_)
      if (std::find(trigger->inside_.begin(), trigger->inside_.end(), c) == trigger->inside_.end())
        pendingEvents_.push_back(TriggerEvent{trigger, c});
    // The new overlaps become the list for the next check. With A and B inside before and B and C
    // found now, only C is queued; A leaves without an event and counts as new when it returns.
    trigger->inside_.swap(overlapScratch_);
  }
  // Receivers may disable, destroy or move colliders; removeCollider clears their entries.
  for (size_t i = 0; i < pendingEvents_.size(); ++i) {
    if (!pendingEvents_[i].trigger || !pendingEvents_[i].entering) continue;
    // The trigger's object hears first and is handed the entering collider; the entering object is
    // then handed the trigger.
    deliverToComponents(pendingEvents_[i].trigger->sceneObject(),
                        [&](Component& k) { k.onTriggerEntered(*pendingEvents_[i].entering); });
    // The first receivers may have removed either collider, so the entry is tested again.
    if (!pendingEvents_[i].trigger || !pendingEvents_[i].entering) continue;
    deliverToComponents(pendingEvents_[i].entering->sceneObject(),
                        [&](Component& k) { k.onTriggerEntered(*pendingEvents_[i].trigger); });
  }
  pendingEvents_.clear();
}

void Physics::beforeGuiPass() {
  processTriggers();
}

// An object may carry several colliders, and the tracked entries also point at the object itself,
// so all of them have to go. Colliders already removed are ignored.
void Physics::objectDestroyed(SceneObject& object) {
  for (auto& component : object.components())
    if (auto* c = dynamic_cast<Collider*>(component.get())) removeCollider(*c);
}

void Physics::collectDebugLines(std::vector<DebugLine>& out) {
  syncTransforms();
  DebugLineCollector drawer(out);
  world_->setDebugDrawer(&drawer);
  for (const Tracked& t : tracked_) {
    const Collider* c = t.collider;
    if (!c->inWorld_) continue;
    btVector3 color(0.55f, 0.8f, 0.55f);
    if (c->isTrigger) color = btVector3(1.0f, 0.6f, 0.1f);
    // Tested last, so a character capsule keeps its own colour even when it is a trigger.
    if (dynamic_cast<const CharacterCapsule*>(c)) color = btVector3(0.2f, 0.9f, 1.0f);
    world_->debugDrawObject(c->object_->getWorldTransform(), c->object_->getCollisionShape(),
                            color);
  }
  // The drawer lives on this function's stack, so the world must not keep pointing at it.
  world_->setDebugDrawer(nullptr);
}
