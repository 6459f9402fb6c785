#pragma once
// The character capsule's queries through the collision world, made cheaper with exactly the
// same results as Bullet's own.
//
// The sideways sweep gives exactly what btCollisionWorld::convexSweepTest gives, but leaves out,
// before Bullet's costly per-triangle time of impact, the triangles of meshes for which that time
// of impact finds no touch: those out of the swept capsule's reach, and those it starts out
// moving away from (Bullet's conservative advancement gives up at once on a triangle whose
// nearest point lies behind the motion). The clearance check tells, before the push-out contact
// query, when that query can find nothing near enough to push (most moves start clear of
// everything). Every test keeps a wide margin over Bullet's own tolerances and float rounding,
// and the order in which triangles and objects are visited is Bullet's own. Header-only: the
// character capsule and its tests use it.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/mesh_candidates.hpp"
#include "platform/physics/mesh_index.hpp"
#include "platform/physics/sphere_sweep.hpp"

namespace capsule_sweep {

// Distance, in world units, by which a triangle must stay out of the swept capsule's reach to be
// left out. Bullet reports a touch within 0.001; the rest covers float rounding at track sizes.
inline constexpr btScalar ReachMargin = btScalar(0.05);
// Nearest points closer than this (world units) are too near to say which way they face.
inline constexpr btScalar MinApart = btScalar(0.05);
// Least cosine, beyond the uncertainty of the nearest points, between the motion and the way
// from a triangle to the capsule's axis, for a triangle the capsule moves away from. Bullet's
// distance query gives that way to within a few thousandths.
inline constexpr btScalar AwayCosine = btScalar(0.02);

// btCapsuleShape::getAabb(place, boxMin, boxMax) with the same float operations, its half sizes
// kept in registers: Bullet writes one of them into the vector by the up axis' number, and the
// read straight after waits on that write.
inline void capsuleBox(const btCapsuleShape& shape, const btTransform& place, btVector3& boxMin,
                       btVector3& boxMax) {
  const btScalar r = shape.getRadius();
  const btScalar along = r + shape.getHalfHeight();
  const int up = shape.getUpAxis();
  const btScalar half[3] = {up == 0 ? along : r, up == 1 ? along : r, up == 2 ? along : r};
  const btMatrix3x3& b = place.getBasis();
  btScalar extent[3];
  for (int i = 0; i < 3; ++i)
    extent[i] =
        half[0] * btFabs(b[i].x()) + half[1] * btFabs(b[i].y()) + half[2] * btFabs(b[i].z());
  const btVector3 e(extent[0], extent[1], extent[2]);
  boxMin = place.getOrigin() - e;
  boxMax = place.getOrigin() + e;
}

// An upright capsule's sweep seen from one triangle mesh, in the mesh's own space.
struct Motion {
  btVector3 from;      // Centre at the start.
  btVector3 to;        // Centre at the end.
  btVector3 halfAxis;  // From the centre to the centre of the top rounded end.
  btScalar radius;     // The capsule's radius plus the mesh's collision margin.
};

// Closest points of the segments p0-p1 and q0-q1: sets `onP` and `onQ`.
inline void closestPointsOfSegments(const btVector3& p0, const btVector3& p1, const btVector3& q0,
                                    const btVector3& q1, btVector3& onP, btVector3& onQ) {
  const btScalar tiny = btScalar(1e-12);
  const btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const btScalar a = d1.length2(), e = d2.length2(), f = d2.dot(r);
  btScalar s = 0, t = 0;
  if (a <= tiny && e <= tiny) {
  } else if (a <= tiny) {
    t = btClamped(f / e, btScalar(0), btScalar(1));
  } else {
    const btScalar c = d1.dot(r);
    if (e <= tiny) {
      s = btClamped(-c / a, btScalar(0), btScalar(1));
    } else {
      const btScalar b = d1.dot(d2), denom = a * e - b * b;
      s = denom > tiny ? btClamped((b * f - c * e) / denom, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = btClamped(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = btClamped((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  onP = p0 + d1 * s;
  onQ = q0 + d2 * t;
}

// True when the triangle's extent along the unit `axis` stays farther than the radius plus
// ReachMargin from everything the capsule's axis sweeps over.
inline bool separatedAlong(const Motion& m, const btVector3* t, const btVector3& axis) {
  const btScalar s0 = m.from.dot(axis), s1 = m.to.dot(axis);
  const btScalar reach = std::fabs(m.halfAxis.dot(axis)) + m.radius + ReachMargin;
  const btScalar v0 = t[0].dot(axis), v1 = t[1].dot(axis), v2 = t[2].dot(axis);
  return std::min({v0, v1, v2}) > std::max(s0, s1) + reach ||
         std::max({v0, v1, v2}) < std::min(s0, s1) - reach;
}

// How a segment and a triangle lie apart: their nearest points (the nearest of the pairs that
// can be nearest when the segment does not cross the triangle) and how far the two are separated
// along the way between those, a lower bound on their distance (not above 0 when they may
// cross).
struct Apart {
  btScalar distance = 0;    // Between the nearest points.
  btVector3 away{0, 0, 0};  // Unit way from the triangle's point to the segment's.
  btScalar separation = 0;  // Along `away`; at most `distance`.
};

// How the segment bottom-top and the triangle t[0..2] lie apart.
inline Apart apart(const btVector3& bottom, const btVector3& top, const btVector3* t) {
  btVector3 onAxis = bottom,
            onTriangle = sphere_sweep::closestPointOnTriangle(bottom, t[0], t[1], t[2]);
  btScalar best = (onAxis - onTriangle).length2();
  auto consider = [&](const btVector3& p, const btVector3& q) {
    const btScalar d = (p - q).length2();
    if (d < best) {
      best = d;
      onAxis = p;
      onTriangle = q;
    }
  };
  consider(top, sphere_sweep::closestPointOnTriangle(top, t[0], t[1], t[2]));
  for (int i = 0; i < 3; ++i) {
    btVector3 p, q;
    closestPointsOfSegments(bottom, top, t[i], t[(i + 1) % 3], p, q);
    consider(p, q);
  }
  Apart a;
  a.distance = std::sqrt(best);
  if (!(a.distance > 0)) return a;
  a.away = (onAxis - onTriangle) / a.distance;
  const btScalar axisLow = std::min(bottom.dot(a.away), top.dot(a.away));
  const btScalar triangleHigh = std::max({t[0].dot(a.away), t[1].dot(a.away), t[2].dot(a.away)});
  a.separation = axisLow - triangleHigh;
  return a;
}

// True when the capsule's axis at the start lies clearly apart from the triangle and the motion
// leads away from the triangle's nearest point: Bullet's time of impact then stops at its first
// step with no touch, whatever the distance.
inline bool movingAway(const Motion& m, const btVector3* t) {
  const btVector3 motion = m.to - m.from;
  const btScalar motionLength = motion.length();
  if (!(motionLength > 0)) return false;
  const Apart a = apart(m.from - m.halfAxis, m.from + m.halfAxis, t);
  // The separation bounds how far `away` can be from the true way between the two (which is
  // what Bullet finds): a segment crossing the triangle fails here.
  if (!(a.distance > MinApart) || !(a.separation > 0)) return false;
  // The true way lies within this angle of `away`; its chord bounds how much less it can lean
  // along the motion.
  const btScalar cosOff = std::min(btScalar(1), a.separation / a.distance);
  const btScalar chord = std::sqrt(std::max(btScalar(0), 2 * (1 - cosOff)));
  return a.away.dot(motion) > (chord + AwayCosine) * motionLength;
}

// The unit normal of the triangle t[0..2], or none for a degenerate one: the kept shape's, when
// there is one, which is the same.
inline const btVector3* unitNormal(const btVector3* t, const sphere_sweep::TriangleShape* kept,
                                   btVector3& scratch) {
  if (kept) return kept->flat ? &kept->normal : nullptr;
  scratch = (t[1] - t[0]).cross(t[2] - t[0]);
  if (!(scratch.length2() > btScalar(1e-12))) return nullptr;
  scratch.normalize();
  return &scratch;
}

// True when Bullet's time of impact of the sweep with the triangle t[0..2] (mesh space) finds
// no touch; `kept` is the triangle's shape, when its mesh keeps one.
inline bool cannotTouch(const Motion& m, const btVector3* t,
                        const sphere_sweep::TriangleShape* kept = nullptr) {
  btVector3 scratch;
  if (const btVector3* normal = unitNormal(t, kept, scratch);
      normal && separatedAlong(m, t, *normal))
    return true;
  for (int axis = 0; axis < 3; ++axis) {
    btVector3 unit(0, 0, 0);
    unit[axis] = 1;
    if (separatedAlong(m, t, unit)) return true;
  }
  return movingAway(m, t);
}

// Bullet's per-triangle convex cast with the triangles that cannot be touched left out; hits go
// to the world query's callback as Bullet's own bridge passes them.
class FilteredTriangleCast : public btTriangleConvexcastCallback {
 public:
  FilteredTriangleCast(const btConvexShape* shape, const btTransform& from, const btTransform& to,
                       btCollisionWorld::ConvexResultCallback& result,
                       const btCollisionObject* object, const btTriangleMeshShape* mesh,
                       const btTransform& meshToWorld, const Motion& motion)
      : btTriangleConvexcastCallback(shape, from, to, meshToWorld, mesh->getMargin()),
        result_(result),
        object_(object),
        motion_(motion),
        index_(mesh_index::MeshIndex::of(*mesh)) {}

  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    if (cannotTouch(motion_, triangle, index_ ? index_->shape(partId, triangleIndex) : nullptr))
      return;
    btTriangleConvexcastCallback::processTriangle(triangle, partId, triangleIndex);
  }

  btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int partId,
                     int triangleIndex) override {
    if (fraction > result_.m_closestHitFraction) return fraction;
    btCollisionWorld::LocalShapeInfo shapeInfo;
    shapeInfo.m_shapePart = partId;
    shapeInfo.m_triangleIndex = triangleIndex;
    btCollisionWorld::LocalConvexResult hit(object_, &shapeInfo, normal, point, fraction);
    return result_.addSingleResult(hit, true);
  }

 private:
  btCollisionWorld::ConvexResultCallback& result_;
  const btCollisionObject* object_;
  const Motion& motion_;
  const mesh_index::MeshIndex* index_;
};

// Walks the broadphase along the sweep as btCollisionWorld::convexSweepTest does, in the same
// order, and sweeps against each object the callback wants.
class SweepCandidates : public btBroadphaseRayCallback {
 public:
  SweepCandidates(const btCapsuleShape& shape, const btTransform& from, const btTransform& to,
                  btCollisionWorld::ConvexResultCallback& result, mesh_candidates::MoveCache* cache,
                  const mesh_candidates::Widening& widening)
      : shape_(shape), from_(from), to_(to), result_(result), cache_(cache), widening_(widening) {
    const btVector3 unnormalized = to.getOrigin() - from.getOrigin();
    const btVector3 direction =
        unnormalized.fuzzyZero() ? btVector3(0, 0, 0) : unnormalized.normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] =
          direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = direction.dot(unnormalized);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result_.m_closestHitFraction == btScalar(0)) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
    const btCollisionShape* shape = object->getCollisionShape();
    const btTransform& place = object->getWorldTransform();
    if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      btCollisionWorld::objectQuerySingle(&shape_, from_, to_, object, shape, place, result_, 0);
      return true;
    }
    // Bullet's own steps for a triangle mesh, with the filtering triangle callback.
    const auto* mesh = static_cast<const btBvhTriangleMeshShape*>(shape);
    const btTransform worldToMesh = place.inverse();
    const btVector3 fromLocal = worldToMesh * from_.getOrigin();
    const btVector3 toLocal = worldToMesh * to_.getOrigin();
    const btTransform rotation(worldToMesh.getBasis() * to_.getBasis());
    const Motion motion{fromLocal, toLocal,
                        worldToMesh.getBasis() * btVector3(0, shape_.getHalfHeight(), 0),
                        shape_.getRadius() + mesh->getMargin()};
    FilteredTriangleCast triangles(&shape_, from_, to_, result_, object, mesh, place, motion);
    triangles.m_hitFraction = result_.m_closestHitFraction;
    triangles.m_allowedPenetration = 0;
    btVector3 boxMin, boxMax;
    capsuleBox(shape_, rotation, boxMin, boxMax);
    if (cache_)
      cache_->performConvexcast(object, *mesh, triangles, fromLocal, toLocal, boxMin, boxMax,
                                widening_);
    else
      const_cast<btBvhTriangleMeshShape*>(mesh)->performConvexcast(&triangles, fromLocal, toLocal,
                                                                   boxMin, boxMax);
    return true;
  }

 private:
  const btCapsuleShape& shape_;
  btTransform from_, to_;
  btCollisionWorld::ConvexResultCallback& result_;
  mesh_candidates::MoveCache* cache_;
  mesh_candidates::Widening widening_;
};

// The bounds Bullet's convexSweepTest gives the broadphase for `shape` moving without turning:
// its box at the origin grown by the motion's turn. The turn between two unturned places comes
// out as exactly none (an identity quaternion, an angle of acos(1) = 0, a zero turn rate), and
// none adds exactly nothing to a finite shape's box; Bullet's own sum for a shape that is not
// finite, where none times its size is not a number.
inline void uprightBounds(const btCapsuleShape& shape, btVector3& boundsMin, btVector3& boundsMax) {
  capsuleBox(shape, btTransform::getIdentity(), boundsMin, boundsMax);
  if (std::isfinite(boundsMin.length2()) && std::isfinite(boundsMax.length2())) return;
  shape.calculateTemporalAabb(btTransform::getIdentity(), btVector3(0, 0, 0), btVector3(0, 0, 0), 1,
                              boundsMin, boundsMax);
}

// The same touches, in the same order, as world.convexSweepTest(&shape, from, to, result) for a
// Y-up capsule that moves from `from` to `to` (centres) without turning. With a cache, the
// meshes' triangles come from it (its fresh walks widened by `widening`).
inline void sweepUpright(const btCollisionWorld& world, const btCapsuleShape& shape,
                         const btVector3& from, const btVector3& to,
                         btCollisionWorld::ConvexResultCallback& result,
                         mesh_candidates::MoveCache* cache = nullptr,
                         const mesh_candidates::Widening& widening = {}) {
  btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
  a.setOrigin(from);
  b.setOrigin(to);
  btVector3 boundsMin, boundsMax;
  uprightBounds(shape, boundsMin, boundsMax);
  SweepCandidates candidates(shape, a, b, result, cache, widening);
  btBroadphaseInterface& broadphase = *const_cast<btCollisionWorld&>(world).getBroadphase();
  if (cache)
    cache->near().rayTest(broadphase, from, to, candidates, boundsMin, boundsMax, widening);
  else
    broadphase.rayTest(from, to, candidates, boundsMin, boundsMax);
}

// Distance, in world units, by which the capsule must stay beyond the asked distance from every
// triangle to count as clear: Bullet's contact distances and ours round differently.
inline constexpr btScalar ClearMargin = btScalar(0.001);

// The two ends of the axis of a capsule of shape `shape` placed at `place` (the centres of its
// rounded ends).
inline void axisEnds(const btTransform& place, const btCapsuleShape& shape, btVector3 ends[2]) {
  btVector3 half(0, 0, 0);
  half[shape.getUpAxis()] = shape.getHalfHeight();
  ends[0] = place * -half;
  ends[1] = place * half;
}

// Checks, triangle by triangle, that a segment stays farther than `limit` from the triangles of
// a mesh that meet the bounds Bullet tests them against (it passes over the others).
class TriangleClearance : public btTriangleCallback {
 public:
  // `index`, when not null, is the mesh's, with its triangles' shapes.
  TriangleClearance(const btVector3& bottom, const btVector3& top, btScalar limit,
                    const btVector3& boundsMin, const btVector3& boundsMax,
                    const mesh_index::MeshIndex* index = nullptr)
      : bottom_(bottom),
        top_(top),
        limit_(limit),
        boundsMin_(boundsMin),
        boundsMax_(boundsMax),
        index_(index) {}

  void processTriangle(btVector3* t, int part, int triangle) override {
    if (!clear || !TestTriangleAgainstAabb2(t, boundsMin_, boundsMax_)) return;
    // Both ends well to one side of the triangle's plane: clear without the nearest points.
    btVector3 scratch;
    if (const btVector3* n =
            unitNormal(t, index_ ? index_->shape(part, triangle) : nullptr, scratch)) {
      const btVector3& normal = *n;
      const btScalar d0 = (bottom_ - t[0]).dot(normal), d1 = (top_ - t[0]).dot(normal);
      if ((d0 > limit_ && d1 > limit_) || (d0 < -limit_ && d1 < -limit_)) return;
    }
    if (!(apart(bottom_, top_, t).separation > limit_)) clear = false;
  }

  bool clear = true;  // No triangle seen so far comes within the limit.

 private:
  btVector3 bottom_, top_;
  btScalar limit_;
  btVector3 boundsMin_, boundsMax_;
  const mesh_index::MeshIndex* index_;
};

// Goes over the objects btCollisionWorld::contactTest would test the capsule against.
class ClearanceCandidates : public btBroadphaseAabbCallback {
 public:
  ClearanceCandidates(const btCollisionObject& capsule, const btCapsuleShape& shape,
                      btCollisionWorld::ContactResultCallback& filter, btScalar distance,
                      mesh_candidates::MoveCache* cache, const mesh_candidates::Widening& widening)
      : capsule_(capsule),
        shape_(shape),
        filter_(filter),
        distance_(distance),
        cache_(cache),
        widening_(widening) {}

  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!clear || object == &capsule_ || !filter_.needsCollision(object->getBroadphaseHandle()))
      return true;
    btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
      // Another vehicle near enough for the boxes to meet is mostly still well clear.
      if (!clearOfCapsule(*object, *static_cast<const btCapsuleShape*>(shape))) clear = false;
      return true;
    }
    if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      clear = false;
      return true;
    }
    // The triangles Bullet's convex-against-mesh test visits: those meeting the capsule's
    // bounds in mesh space, grown by the mesh's margin.
    auto* mesh = static_cast<btBvhTriangleMeshShape*>(shape);
    const btTransform inMesh = object->getWorldTransform().inverse() * capsule_.getWorldTransform();
    btVector3 boundsMin, boundsMax;
    capsuleBox(shape_, inMesh, boundsMin, boundsMax);
    const btVector3 extra(mesh->getMargin(), mesh->getMargin(), mesh->getMargin());
    btVector3 axis[2];
    axisEnds(inMesh, shape_, axis);
    boundsMin -= extra;
    boundsMax += extra;
    TriangleClearance triangles(axis[0], axis[1],
                                shape_.getRadius() + mesh->getMargin() + distance_ + ClearMargin,
                                boundsMin, boundsMax, mesh_index::MeshIndex::of(*mesh));
    if (cache_)
      cache_->processAllTriangles(object, *mesh, triangles, boundsMin, boundsMax, widening_);
    else
      mesh->processAllTriangles(&triangles, boundsMin, boundsMax);
    clear = triangles.clear;
    return true;
  }

  bool clear = true;  // Every object seen so far is a mesh or capsule found clear.

 private:
  // True when the capsule `other` (of shape `shape`) stays farther than the distance from this
  // one. Bullet's contact query works the distance of two capsules out in closed form, from the
  // nearest points of their axes; here the axes' separation along the way between their nearest
  // points, a lower bound on their distance however roughly those points come out, must clear
  // it by ClearMargin.
  bool clearOfCapsule(const btCollisionObject& other, const btCapsuleShape& shape) const {
    btVector3 mine[2], theirs[2], onMine, onTheirs;
    axisEnds(capsule_.getWorldTransform(), shape_, mine);
    axisEnds(other.getWorldTransform(), shape, theirs);
    closestPointsOfSegments(mine[0], mine[1], theirs[0], theirs[1], onMine, onTheirs);
    const btVector3 between = onMine - onTheirs;
    const btScalar length = between.length();
    if (!(length > MinApart)) return false;
    const btVector3 away = between / length;
    const btScalar separation = std::min(mine[0].dot(away), mine[1].dot(away)) -
                                std::max(theirs[0].dot(away), theirs[1].dot(away));
    return separation - shape_.getRadius() - shape.getRadius() > distance_ + ClearMargin;
  }

  const btCollisionObject& capsule_;
  const btCapsuleShape& shape_;
  btCollisionWorld::ContactResultCallback& filter_;
  btScalar distance_;
  mesh_candidates::MoveCache* cache_;
  mesh_candidates::Widening widening_;
};

// True when world.contactTest(&capsule, filter) can report no point closer than `distance`
// (world units): every object it would test is a triangle mesh whose triangles all lie farther
// from the capsule (a btCapsuleShape object) than that, or another capsule that does. False says
// nothing. With a cache, the meshes' triangles come from it (its fresh walks widened by
// `widening`).
inline bool clearOf(const btCollisionWorld& world, const btCollisionObject& capsule,
                    btCollisionWorld::ContactResultCallback& filter, btScalar distance,
                    mesh_candidates::MoveCache* cache = nullptr,
                    const mesh_candidates::Widening& widening = {}) {
  const auto& shape = *static_cast<const btCapsuleShape*>(capsule.getCollisionShape());
  btVector3 boundsMin, boundsMax;
  capsuleBox(shape, capsule.getWorldTransform(), boundsMin, boundsMax);
  ClearanceCandidates candidates(capsule, shape, filter, distance, cache, widening);
  btBroadphaseInterface& broadphase = *const_cast<btCollisionWorld&>(world).getBroadphase();
  if (cache)
    cache->near().aabbTest(broadphase, boundsMin, boundsMax, candidates, widening);
  else
    broadphase.aabbTest(boundsMin, boundsMax, candidates);
  return candidates.clear;
}

}  // namespace capsule_sweep
