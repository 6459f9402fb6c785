#include "platform/physics/CharacterCapsule.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/bullet_convert.hpp"
#include "platform/physics/capsule_sweep.hpp"
#include "platform/physics/mesh_candidates.hpp"
#include "platform/physics/mesh_index.hpp"
#include "platform/physics/sphere_sweep.hpp"

using bullet_convert::colliderOf;
using bullet_convert::fromBt;
using bullet_convert::toBt;

namespace {

constexpr int MaxSlideSteps = 4;  // Sweeps per part of a move (one per surface slid along).
constexpr int MaxDepenetrationSteps = 4;
constexpr float MinMove = 0.00001f;     // Shorter motions are not swept.
constexpr float BackOff = 0.002f;       // Kept back along the motion after a hit, so the next
                                        // sweep does not start touching.
constexpr float AlongSurface = 0.001f;  // A hit whose normal is this close to square with the
                                        // motion (or faces along it) does not block.
constexpr float PenetrationTolerance = 0.0005f;
// The probe that looks at the surface just past an edge the capsule rests on.
constexpr float EdgeProbeAbove = 0.05f;
constexpr float EdgeProbeBelow = 0.1f;
constexpr float EdgeProbeBeyond = 0.01f;
constexpr float MinRadius = 0.001f;
constexpr float MinSkin = 0.001f;

const btVector3 Up(0, 1, 0);

// Colliders the capsule moves through: its own, those of its own object and descendants, and
// triggers; plus whatever the layer table keeps apart.
bool blocksCapsule(const btCollisionObject* object, const btCollisionObject* self,
                   const SceneObject& owner, const Physics& physics, int layer) {
  if (object == self) return false;
  const Collider* c = colliderOf(object);
  if (!c || c->isTrigger || !physics.layersCollide(layer, c->layer())) return false;
  for (const SceneObject* g = &c->sceneObject(); g; g = g->parent())
    if (g == &owner) return false;
  return true;
}

// The first blocking touch of a sweep.
struct Sweep {
  bool hit = false;
  float fraction = 1;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 0, 0};  // From the touched surface towards the capsule.
  const btCollisionObject* object = nullptr;
  Collider* collider = nullptr;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(const btCollisionObject* self, const SceneObject& owner, const Physics& physics,
                int layer, const btVector3& direction)
      : self_(self), owner_(owner), physics_(physics), layer_(layer), direction_(direction) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocksCapsule(static_cast<const btCollisionObject*>(proxy->m_clientObject), self_,
                         owner_, physics_, layer_);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.fuzzyZero()) return m_closestHitFraction;
    n.normalize();
    // Sliding along a surface, or leaving one, is not blocked by it.
    if (n.dot(direction_) > -AlongSurface) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    // Bullet gives sweep hit points in world space.
    result = Sweep{true, r.m_hitFraction,        r.m_hitPointLocal,
                   n,    r.m_hitCollisionObject, colliderOf(r.m_hitCollisionObject)};
    return r.m_hitFraction;
  }

  Sweep result;

 private:
  const btCollisionObject* self_;
  const SceneObject& owner_;
  const Physics& physics_;
  int layer_;
  btVector3 direction_;
};

// Sums the pushes that take the capsule out of everything it overlaps or comes within the skin
// width of.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  PenetrationCallback(const btCollisionObject* self, const SceneObject& owner,
                      const Physics& physics, int layer, float skin)
      : self_(self), owner_(owner), physics_(physics), layer_(layer), skin_(skin) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return blocksCapsule(static_cast<const btCollisionObject*>(proxy->m_clientObject), self_,
                         owner_, physics_, layer_);
  }

  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const btScalar distance = p.getDistance();
    if (distance >= skin_ - PenetrationTolerance) return 0;
    // The normal points from the second object towards the first.
    const btVector3 n = a->getCollisionObject() == self_ ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
    // Pushes add up only as far as earlier ones have not already covered them.
    const btScalar needed = skin_ - distance - correction.dot(n);
    if (needed > 0) correction += n * needed;
    return 0;
  }

  btVector3 correction{0, 0, 0};

 private:
  const btCollisionObject* self_;
  const SceneObject& owner_;
  const Physics& physics_;
  int layer_;
  float skin_;
};

// The first touch of a sphere with the triangles of one mesh, in the mesh's own space.
struct TriangleSweepCallback : btTriangleCallback {
  // `index`, when not null, is the mesh's, with its triangles' shapes.
  TriangleSweepCallback(const btVector3& from, const btVector3& motion, btScalar radius,
                        btScalar limit, const mesh_index::MeshIndex* index)
      : best(limit),
        from_(from),
        motion_(motion),
        direction_(motion.normalized()),
        radius_(radius),
        index_(index) {}

  void processTriangle(btVector3* t, int part, int triangle) override {
    const sphere_sweep::TriangleShape* shape = index_ ? index_->shape(part, triangle) : nullptr;
    auto c = shape ? sphere_sweep::againstTriangle(from_, motion_, radius_, t[0], t[1], t[2],
                                                   *shape, best)
                   : sphere_sweep::againstTriangle(from_, motion_, radius_, t[0], t[1], t[2], best);
    if (!c || c->normal.dot(direction_) > -AlongSurface) return;
    best = c->fraction;
    contact = *c;
    hit = true;
  }

  bool hit = false;
  btScalar best;  // Fraction of the nearest touch so far.
  sphere_sweep::Contact contact;

 private:
  btVector3 from_, motion_, direction_;
  btScalar radius_;
  const mesh_index::MeshIndex* index_;
};

// Sweeps a sphere against every blocking collider whose bounds meet the swept box.
struct SphereSweepCandidates : btBroadphaseAabbCallback {
  SphereSweepCandidates(const btSphereShape& sphere, const btVector3& from, const btVector3& to,
                        SweepCallback& result, const btCollisionObject* self,
                        const SceneObject& owner, const Physics& physics, int layer,
                        mesh_candidates::MoveCache& cache,
                        const mesh_candidates::Widening& widening)
      : sphere_(sphere),
        from_(from),
        to_(to),
        result_(result),
        self_(self),
        owner_(owner),
        physics_(physics),
        layer_(layer),
        cache_(cache),
        widening_(widening) {}

  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!blocksCapsule(object, self_, owner_, physics_, layer_)) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
      a.setOrigin(from_);
      b.setOrigin(to_);
      btCollisionWorld::objectQuerySingle(&sphere_, a, b, object, shape,
                                          object->getWorldTransform(), result_, 0);
      return true;
    }
    const btTransform& place = object->getWorldTransform();
    const btVector3 localFrom = place.invXform(from_), localTo = place.invXform(to_);
    const btScalar r = sphere_.getRadius();
    const auto& mesh = *static_cast<const btBvhTriangleMeshShape*>(shape);
    TriangleSweepCallback triangles(localFrom, localTo - localFrom, r, result_.m_closestHitFraction,
                                    mesh_index::MeshIndex::of(mesh));
    // Straight up or down the swept box is tight, so a box query finds the same triangles as a
    // box cast, with a cheaper test per tree node.
    btVector3 lo = localFrom, hi = localFrom;
    lo.setMin(localTo);
    hi.setMax(localTo);
    const btVector3 reach(r, r, r);
    cache_.processAllTriangles(object, mesh, triangles, lo - reach, hi + reach, widening_);
    if (triangles.hit) {
      btCollisionWorld::LocalConvexResult hit(object, nullptr,
                                              place.getBasis() * triangles.contact.normal,
                                              place * triangles.contact.point, triangles.best);
      result_.addSingleResult(hit, true);
    }
    return true;
  }

 private:
  const btSphereShape& sphere_;
  btVector3 from_, to_;
  SweepCallback& result_;
  const btCollisionObject* self_;
  const SceneObject& owner_;
  const Physics& physics_;
  int layer_;
  mesh_candidates::MoveCache& cache_;
  const mesh_candidates::Widening& widening_;
};

}  // namespace

struct CharacterCapsule::Candidates {
  mesh_candidates::MoveCache cache;
};

// One move of one capsule: the sweeps, the sliding rules and the reports.
class CharacterCapsule::Mover {
 public:
  Mover(CharacterCapsule& capsule, Physics& physics)
      : capsule_(capsule),
        physics_(physics),
        self_(capsule.collisionObject()),
        owner_(capsule.sceneObject()),
        layer_(capsule.layer()),
        walkableCos_(math::cos(math::clamp(capsule.slopeLimit, 0, 90) * math::Deg2Rad)) {}

  CollisionFlags flags = CollisionFlags::None;
  float stepTop = 0;  // Highest edge that counts as a step: the starting foot plus the offset.
  // How far past a query's box a fresh walk of a mesh's tree reaches, so that the move's later
  // queries fit in what it keeps (world units).
  mesh_candidates::Widening widening;

  btVector3 depenetrate(btVector3 pos) {
    btTransform saved = self_->getWorldTransform();
    for (int i = 0; i < MaxDepenetrationSteps; ++i) {
      btTransform t = saved;
      t.setOrigin(pos);
      self_->setWorldTransform(t);
      PenetrationCallback callback(self_, owner_, physics_, layer_, capsule_.scaledSkin_);
      callback.m_closestDistanceThreshold = capsule_.scaledSkin_;
      // Nothing within the skin width pushes: most moves start clear of everything.
      if (capsule_sweep::clearOf(physics_.world(), *self_, callback,
                                 capsule_.scaledSkin_ - PenetrationTolerance, &cache_, widening))
        break;
      physics_.world().contactTest(self_, callback);
      if (callback.correction.fuzzyZero()) break;
      pos += callback.correction;
    }
    self_->setWorldTransform(saved);
    return pos;
  }

  // Up: the step lift and any upward part; returns how much of the lift was made.
  btVector3 up(btVector3 pos, float lift, float rise, float& liftMade) {
    const float distance = lift + rise;
    liftMade = 0;
    if (distance < MinMove) return pos;
    beginPart();
    // Going straight up, only surfaces facing down can stop the capsule, and those meet its top
    // hemisphere: sweeping that sphere alone keeps the ground beneath out of the test.
    const btVector3 top = Up * capsule_.scaledHalfHeight_;
    const Sweep s = sweepEnd(pos + top, pos + top + Up * distance);
    const float travelled = s.hit ? std::max(0.0f, s.fraction * distance - BackOff) : distance;
    if (s.hit && rise > 0) report(s, Up, distance, CollisionFlags::Above);
    liftMade = std::min(lift, travelled);
    return pos + Up * travelled;
  }

  // Sideways: slides along walls; walks up ground no steeper than the slope limit.
  btVector3 side(btVector3 pos, const btVector3& motion) {
    if (motion.length() < MinMove) return pos;
    beginPart();
    const btVector3 direction = motion.normalized();
    btVector3 target = pos + motion;
    for (int i = 0; i < MaxSlideSteps; ++i) {
      const btVector3 remaining = target - pos;
      // Never turn back against the part's own direction (corners would make it shake).
      if (remaining.length() < MinMove || remaining.dot(direction) <= 0) break;
      const Sweep s = sweep(pos, target);
      if (!s.hit) return target;
      pos = advance(pos, remaining, s.fraction);
      report(s, direction, motion.length(), CollisionFlags::Sides);
      btVector3 n = s.normal;
      if (!walkable(n)) {
        // Too steep to walk up: a wall, whatever its tilt.
        n.setY(0);
        if (n.length2() < 1e-6f) break;
        n.normalize();
      }
      const btVector3 rest = target - pos;
      target = pos + rest - n * rest.dot(n);
    }
    return pos;
  }

  // Down: the lift back and any downward part; stands on walkable ground, slides down steeper.
  btVector3 down(btVector3 pos, float distance) {
    if (distance < MinMove) return pos;
    beginPart();
    const btVector3 direction = -Up;
    btVector3 target = pos + direction * distance;
    for (int i = 0; i < MaxSlideSteps; ++i) {
      const btVector3 remaining = target - pos;
      if (remaining.length() < MinMove || remaining.dot(direction) <= 0) break;
      // Straight down, only surfaces facing up stop the capsule, and those meet its bottom
      // hemisphere; sliding down a slope needs the whole capsule.
      const btVector3 bottom = -Up * capsule_.scaledHalfHeight_;
      const Sweep s = i == 0 ? sweepEnd(pos + bottom, target + bottom) : sweep(pos, target);
      if (!s.hit) return target;
      pos = advance(pos, remaining, s.fraction);
      report(s, direction, distance, CollisionFlags::Below);
      if (walkable(s.normal) || onWalkableEdge(s, pos)) break;
      const btVector3 rest = target - pos;
      target = pos + rest - s.normal * rest.dot(s.normal);
    }
    return pos;
  }

 private:
  bool walkable(const btVector3& n) const { return n.y() > 0 && n.y() >= walkableCos_ - 1e-4f; }

  // The rounded bottom resting on an edge gets a steep contact normal; what counts is the
  // surface just past the edge (a step's top is walkable, a steep slope's continuation is not).
  // Only edges within a step of where the capsule stood count, or it would climb any edge
  // its bottom reaches on the way down.
  bool onWalkableEdge(const Sweep& s, const btVector3& centre) const {
    if (s.point.y() > stepTop) return false;
    btVector3 outward = s.point - centre;
    outward.setY(0);
    if (outward.length2() < 1e-8f || !s.object) return false;
    outward.normalize();
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
    from.setOrigin(s.point + Up * EdgeProbeAbove + outward * EdgeProbeBeyond);
    to.setOrigin(s.point - Up * EdgeProbeBelow + outward * EdgeProbeBeyond);
    btCollisionWorld::ClosestRayResultCallback probe(from.getOrigin(), to.getOrigin());
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(s.object),
                                    s.object->getCollisionShape(), s.object->getWorldTransform(),
                                    probe);
    return probe.hasHit() && walkable(probe.m_hitNormalWorld.normalized());
  }

  static btVector3 advance(const btVector3& pos, const btVector3& remaining, float fraction) {
    const float length = remaining.length();
    return pos + remaining * (std::max(0.0f, fraction * length - BackOff) / length);
  }

  // Sweeps the whole capsule, grown by the skin width, from `from` to `to` (centres).
  Sweep sweep(const btVector3& from, const btVector3& to) {
    SweepCallback callback(self_, owner_, physics_, layer_, (to - from).normalized());
    capsule_sweep::sweepUpright(physics_.world(), *capsule_.sweepShape_, from, to, callback,
                                &cache_, widening);
    return callback.result;
  }

  // Sweeps one of the capsule's rounded ends (its sphere centred at `from`) to `to`.
  Sweep sweepEnd(const btVector3& from, const btVector3& to) {
    SweepCallback callback(self_, owner_, physics_, layer_, (to - from).normalized());
    const btSphereShape& sphere = *capsule_.endShape_;
    const btVector3 r(sphere.getRadius(), sphere.getRadius(), sphere.getRadius());
    SphereSweepCandidates candidates(sphere, from, to, callback, self_, owner_, physics_, layer_,
                                     cache_, widening);
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    cache_.near().aabbTest(*physics_.world().getBroadphase(), lo - r, hi + r, candidates, widening);
    return callback.result;
  }

  void beginPart() { touchedCount_ = 0; }

  // One report per touched collider and part of the move.
  void report(const Sweep& s, const btVector3& direction, float length, CollisionFlags side) {
    flags |= side;
    if (!s.collider) return;
    for (int i = 0; i < touchedCount_; ++i)
      if (touched_[i] == s.collider) return;
    if (touchedCount_ < MaxSlideSteps) touched_[touchedCount_++] = s.collider;
    CapsuleContact h;
    h.sceneObject = &s.collider->sceneObject();
    h.collider = s.collider;
    h.tag = s.collider->tag();
    h.point = fromBt(s.point);
    h.normal = fromBt(s.normal);
    h.moveDirection = fromBt(direction);
    h.moveLength = length;
    h.isCharacterCapsule = h.sceneObject->getComponent<CharacterCapsule>() != nullptr;
    capsule_.hits_.push_back(std::move(h));
  }

  CharacterCapsule& capsule_;
  Physics& physics_;
  btCollisionObject* self_;
  const SceneObject& owner_;
  int layer_;
  float walkableCos_;
  const Collider* touched_[MaxSlideSteps] = {};
  int touchedCount_ = 0;
  mesh_candidates::MoveCache& cache_ = capsule_.candidates_->cache;
};

CharacterCapsule::CharacterCapsule() = default;
CharacterCapsule::~CharacterCapsule() = default;

std::unique_ptr<btCollisionShape> CharacterCapsule::buildShape(math::Vec3 scale) {
  builtRadius_ = radius;
  builtHeight_ = height;
  builtSkin_ = skinWidth;
  if (!(radius > 0))
    reportBadField("radius", "must be above 0; using " + std::to_string(MinRadius));
  if (!(skinWidth > 0))
    reportBadField("skinWidth", "must be above 0; using " + std::to_string(MinSkin));
  const float across = std::max(std::fabs(scale.x), std::fabs(scale.z));
  scaledRadius_ = std::max(radius * across, MinRadius);
  const float cylinder = std::max(std::fabs(height * scale.y) - 2 * scaledRadius_, 0.0f);
  scaledHalfHeight_ = cylinder * 0.5f;
  scaledSkin_ = std::max(skinWidth, MinSkin);
  sweepShape_ = std::make_unique<btCapsuleShape>(scaledRadius_ + scaledSkin_, cylinder);
  endShape_ = std::make_unique<btSphereShape>(scaledRadius_ + scaledSkin_);
  return std::make_unique<btCapsuleShape>(scaledRadius_, cylinder);
}

CollisionFlags CharacterCapsule::move(math::Vec3 displacement) {
  if (!activeAndEnabled()) return CollisionFlags::None;
  Physics& physics = Physics::of(engine());
  physics.syncTransforms();
  // The capsule's own fields take effect at once.
  if (shapeOutOfDate() || center != builtCentre()) refreshShape();
  if (!inWorld()) return CollisionFlags::None;
  if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) ||
      !std::isfinite(displacement.z))
    displacement = math::Vec3::zero();

  hits_.clear();
  if (!candidates_) candidates_ = std::make_unique<Candidates>();
  candidates_->cache.nextMove();
  Mover mover(*this, physics);
  // The move keeps to its displacement, plus the step lift and the skin's pushes out of
  // surfaces all round.
  const float slack = std::max(stepOffset, 0.0f) + 2 * scaledSkin_ + 0.05f;
  const btVector3 all(slack, slack, slack), d = toBt(displacement);
  mover.widening.below = all - d;
  mover.widening.below.setMax(all);
  mover.widening.above = all + d;
  mover.widening.above.setMax(all);
  const btVector3 start = toBt(shapeWorldCentre());
  btVector3 pos = mover.depenetrate(start);

  const btVector3 sideways(displacement.x, 0, displacement.z);
  const bool walking = isGrounded() && sideways.length() >= MinMove;
  const float lift = walking ? std::max(stepOffset, 0.0f) : 0.0f;
  mover.stepTop = pos.y() - scaledHalfHeight_ - scaledRadius_ + lift;
  float liftMade = 0;
  pos = mover.up(pos, lift, std::max(displacement.y, 0.0f), liftMade);
  pos = mover.side(pos, sideways);
  pos = mover.down(pos, liftMade + std::max(-displacement.y, 0.0f));

  const math::Vec3 moved = fromBt(pos - start);
  SceneObject& o = sceneObject();
  o.setPosition(o.position() + moved);
  placeAt(fromBt(pos));
  flags_ = mover.flags;
  const float dt = engine().time.frameTime;
  velocity_ = dt > 0 ? moved / dt : math::Vec3::zero();

  // Receivers may move again (which refills hits_), so deliver from a list of their own.
  std::vector<CapsuleContact> delivering;
  delivering.swap(hits_);
  for (const CapsuleContact& h : delivering)
    for (size_t i = 0; i < o.components().size(); ++i) o.components()[i]->onCapsuleContact(h);
  if (hits_.empty()) {
    delivering.clear();
    hits_.swap(delivering);  // Keeps the list's storage for the next move.
  }
  return flags_;
}

[[maybe_unused]] static const bool registered =
    registerType<CharacterCapsule>("CharacterCapsule", [](TypeBuilder<CharacterCapsule>& t) {
      t.field("radius", &CharacterCapsule::radius)
          .field("height", &CharacterCapsule::height)
          .field("center", &CharacterCapsule::center)
          .field("slopeLimit", &CharacterCapsule::slopeLimit)
          .field("stepOffset", &CharacterCapsule::stepOffset)
          .field("skinWidth", &CharacterCapsule::skinWidth);
    });
