#pragma once
// Ray queries through the collision world that give exactly what btCollisionWorld::rayTest
// gives, but stop walking a triangle mesh's tree past the nearest hit found so far. Bullet walks
// the whole tree along the whole ray (a vehicle's 500-unit ground ray visits every box under the
// road); this walk skips a box once the ray cannot come near it before that hit, keeping Bullet's
// order for everything else. What it skips could only hold triangles hit farther away, which
// Bullet's nearest-hit test passes over too. Header-only: the physics queries and their tests use
// it.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <span>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/physics/mesh_index.hpp"
#include "platform/physics/quantized_tree.hpp"

namespace ray_query {

// The tests Bullet's walk of a quantized tree along a segment makes of each node
// (btQuantizedBvh::walkStacklessQuantizedTreeAgainstRay), and a skip of boxes past the nearest
// hit.
class NodeTest {
 public:
  // Sets up the segment from `from` to `to` in the tree's space; `index`, when not null, is the
  // tree's mesh's, with its boxes unpacked.
  NodeTest(btQuantizedBvh& bvh, const mesh_index::MeshIndex* index, const btVector3& from,
           const btVector3& to)
      : bvh_(bvh), index_(index), from_(from), ray_(from, to) {
    quantized_tree::quantizeSegment(bvh, from, to, quantizedMin_, quantizedMax_);
  }

  // Whether the walk goes into `node` (for a leaf: hands its triangle over). `nearest` is the
  // fraction of the nearest hit so far: past it, a box the ray cannot come near before that hit
  // fails, as a box that could hold only farther hits.
  bool meets(const btQuantizedBvhNode& node, int at, btScalar nearest) const {
    if (!testQuantizedAabbAgainstQuantizedAabb(quantizedMin_, quantizedMax_,
                                               node.m_quantizedAabbMin, node.m_quantizedAabbMax))
      return false;
    btVector3 unpacked[2];
    const btVector3* bounds = unpacked;
    if (index_) {
      bounds = index_->bounds(at);
    } else {
      unpacked[0] = bvh_.unQuantize(node.m_quantizedAabbMin);
      unpacked[1] = bvh_.unQuantize(node.m_quantizedAabbMax);
    }
    btScalar enter = 1;
    if (!(nearest < 1))
      return btRayAabb2(from_, ray_.inverse, ray_.sign, bounds, enter, 0, ray_.length);
    // Does the ray come near the box (grown by what a hit on one of its triangles may stray
    // outside it) before that hit? Most boxes below a ground ray's hit fail here.
    const btScalar stray = mesh_index::MeshIndex::strayOf(bounds[0], bounds[1]);
    const btVector3 grow(stray, stray, stray);
    const btVector3 grown[2] = {bounds[0] - grow, bounds[1] + grow};
    if (!btRayAabb2(from_, ray_.inverse, ray_.sign, grown, enter, 0, nearest * ray_.length + stray))
      return false;
    // Bullet's own test decides for a leaf. A box that passes it lies inside its ancestors'
    // boxes, which pass it too, so inner boxes need only the test above.
    return !node.isLeafNode() ||
           btRayAabb2(from_, ray_.inverse, ray_.sign, bounds, enter, 0, ray_.length);
  }

 private:
  btQuantizedBvh& bvh_;
  const mesh_index::MeshIndex* index_;
  btVector3 from_;
  quantized_tree::Ray ray_;
  unsigned short quantizedMin_[3], quantizedMax_[3];
};

// Bullet's stackless walk of a quantized tree along the ray from `from` to `to`
// (btQuantizedBvh::walkStacklessQuantizedTreeAgainstRay), calling visit(part, triangle) for each
// leaf the ray meets. `nearest` is the fraction of the nearest hit so far, which `visit` may
// lower: boxes the ray cannot come near before it are skipped.
template <class Visit>
void walkTree(btQuantizedBvh& bvh, const mesh_index::MeshIndex* index, const btVector3& from,
              const btVector3& to, const btScalar& nearest, Visit&& visit) {
  if (bvh.getQuantizedNodeArray().size() == 0) return;
  const NodeTest test(bvh, index, from, to);
  quantized_tree::walkStackless(
      bvh.getQuantizedNodeArray(),
      [&](const btQuantizedBvhNode& node, int at) { return test.meets(node, at, nearest); },
      [&](const btQuantizedBvhNode& leaf) { visit(leaf.getPartId(), leaf.getTriangleIndex()); });
}

#if defined(__SSE2__)
// What walkTree does, over the mesh index's wide tree: a wide node's four slots are tested at
// once with the tests walkTree makes of each node. For finite boxes not turned inside out,
// Bullet's ray-box test (btRayAabb2) passes exactly when the latest entry along the three axes
// comes no later than the earliest exit, before the segment's end and after its start; here the
// axes are worked out side by side, with the same float operations. A slot is tested with the
// nearest hit as it stands when its wide node is reached: a nearer hit found later, in an
// earlier slot's subtree, could only have skipped more, and what it skips holds no hit nearer
// than it. False (and nothing walked) when the index has no wide tree or the segment's numbers
// are not finite.
template <class Visit>
bool walkWide(btQuantizedBvh& bvh, const mesh_index::MeshIndex& index, const btVector3& from,
              const btVector3& to, const btScalar& nearest, Visit&& visit) {
  const std::span<const mesh_index::WideNode> wide = index.wide();
  if (wide.empty()) return false;
  const quantized_tree::Ray ray(from, to);
  for (int axis = 0; axis < 3; ++axis)
    if (!std::isfinite(from[axis]) || !std::isfinite(ray.inverse[axis])) return false;
  unsigned short quantizedMin[3], quantizedMax[3];
  quantized_tree::quantizeSegment(bvh, from, to, quantizedMin, quantizedMax);
  __m128 start[3], inverse[3], queryLow[3], queryHigh[3];
  for (int axis = 0; axis < 3; ++axis) {
    start[axis] = _mm_set1_ps(from[axis]);
    inverse[axis] = _mm_set1_ps(ray.inverse[axis]);
    queryLow[axis] = _mm_set1_ps(quantizedMin[axis]);
    queryHigh[axis] = _mm_set1_ps(quantizedMax[axis]);
  }
  const __m128 length = _mm_set1_ps(ray.length), zero = _mm_setzero_ps();
  const __m128i slotBits = _mm_setr_epi32(1, 2, 4, 8);
  // Bullet's btRayAabb2 for the four boxes low..high, each grown by `grow` on every side (as a
  // btVector3 sum or difference would grow it), up to `limit`.
  auto slabs = [&](const float(*low)[4], const float(*high)[4], __m128 grow, __m128 limit) {
    __m128 enter = _mm_set1_ps(-INFINITY), leave = _mm_set1_ps(INFINITY);
    for (int axis = 0; axis < 3; ++axis) {
      const __m128 lo = _mm_sub_ps(_mm_loadu_ps(low[axis]), grow);
      const __m128 hi = _mm_add_ps(_mm_loadu_ps(high[axis]), grow);
      const __m128 a = _mm_mul_ps(_mm_sub_ps(lo, start[axis]), inverse[axis]);
      const __m128 b = _mm_mul_ps(_mm_sub_ps(hi, start[axis]), inverse[axis]);
      // The side met first is the low one going up an axis, the high one going down.
      enter = _mm_max_ps(enter, _mm_min_ps(a, b));
      leave = _mm_min_ps(leave, _mm_max_ps(a, b));
    }
    return _mm_and_ps(_mm_and_ps(_mm_cmple_ps(enter, leave), _mm_cmplt_ps(enter, limit)),
                      _mm_cmpgt_ps(leave, zero));
  };
  const btQuantizedBvhNode* nodes = &bvh.getQuantizedNodeArray()[0];
  thread_local std::vector<int> stack;
  stack.assign(1, 0);
  while (!stack.empty()) {
    const int at = stack.back();
    stack.pop_back();
    if (at < 0) {
      visit(nodes[~at].getPartId(), nodes[~at].getTriangleIndex());
      continue;
    }
    const mesh_index::WideNode& w = wide[static_cast<size_t>(at)];
    __m128 pass = _mm_castsi128_ps(_mm_set1_epi32(-1));
    for (int axis = 0; axis < 3; ++axis)
      pass = _mm_and_ps(
          pass, _mm_and_ps(_mm_cmple_ps(_mm_loadu_ps(w.quantizedLow[axis]), queryHigh[axis]),
                           _mm_cmpge_ps(_mm_loadu_ps(w.quantizedHigh[axis]), queryLow[axis])));
    const __m128 plain = slabs(w.low, w.high, zero, length);
    if (nearest < 1) {
      const __m128 stray = _mm_loadu_ps(w.stray);
      const __m128 limit = _mm_add_ps(_mm_set1_ps(nearest * ray.length), stray);
      const __m128 leaf = _mm_castsi128_ps(
          _mm_cmpgt_epi32(_mm_and_si128(_mm_set1_epi32(w.leaves), slotBits), _mm_setzero_si128()));
      // A leaf needs Bullet's own test as well.
      pass = _mm_and_ps(pass, _mm_and_ps(slabs(w.low, w.high, stray, limit),
                                         _mm_or_ps(plain, _mm_andnot_ps(leaf, pass))));
    } else {
      pass = _mm_and_ps(pass, plain);
    }
    const int met = _mm_movemask_ps(pass);
    for (int i = 3; i >= 0; --i)
      if (met & (1 << i)) stack.push_back(w.slot[i]);
  }
  return true;
}
#endif

// What walkTree does for a segment straight up or down, from the leaves of its column alone:
// a leaf whose box the segment passes lies inside every ancestor's box, which the segment
// passes too, so the walk reaches exactly the leaves that pass, in tree order.
template <class Visit>
void walkColumn(btQuantizedBvh& bvh, const mesh_index::MeshIndex& index, const btVector3& from,
                const btVector3& to, const btScalar& nearest, Visit&& visit) {
  const NodeTest test(bvh, &index, from, to);
  const btQuantizedBvhNode* nodes = &bvh.getQuantizedNodeArray()[0];
  for (int at : index.columnAt(from.x(), from.z()))
    if (test.meets(nodes[at], at, nearest))
      visit(nodes[at].getPartId(), nodes[at].getTriangleIndex());
}

// Bullet's btTriangleRaycastCallback::processTriangle(triangle, part, index) for `callback`, step
// for step and with the same float operations, taking what it works out of the triangle alone
// from the triangle's kept face.
inline void processKeptTriangle(btTriangleRaycastCallback& callback, const btVector3* triangle,
                                const mesh_index::RayFace& face, int part, int index) {
  const btVector3& vert0 = triangle[0];
  const btVector3& vert1 = triangle[1];
  const btVector3& vert2 = triangle[2];
  const btVector3& triangleNormal = face.normal;
  btScalar distA = triangleNormal.dot(callback.m_from);
  distA -= face.distance;
  btScalar distB = triangleNormal.dot(callback.m_to);
  distB -= face.distance;
  const unsigned flags = callback.m_flags;
  const btScalar projLength = distA - distB;
  const btScalar distance = distA / projLength;
  // Every test worked out, then decided at once: which way each goes is hard to foresee, and
  // working out the ones Bullet would not reach changes nothing it reports.
  btVector3 point;
  point.setInterpolate3(callback.m_from, callback.m_to, distance);
  const btVector3 v0p = vert0 - point, v1p = vert1 - point, v2p = vert2 - point;
  const btScalar e0 = v0p.cross(v1p).dot(triangleNormal);
  const btScalar e1 = v1p.cross(v2p).dot(triangleNormal);
  const btScalar e2 = v2p.cross(v0p).dot(triangleNormal);
  // Both ends on one side of the plane, or a back face the query leaves out.
  const bool crosses = !(distA * distB >= btScalar(0));
  const bool front =
      !((flags & btTriangleRaycastCallback::kF_FilterBackfaces) != 0 && distA <= btScalar(0));
  const bool nearer = distance < callback.m_hitFraction;
  // Inside the triangle, with its edges' tolerance.
  const bool inside = (e0 >= face.tolerance) & (e1 >= face.tolerance) & (e2 >= face.tolerance);
  if (!(crosses & front & nearer & inside)) return;
  btVector3 unit = triangleNormal;
  unit.normalize();
  if ((flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) == 0 && distA <= btScalar(0))
    callback.m_hitFraction = callback.reportHit(-unit, distance, part, index);
  else
    callback.m_hitFraction = callback.reportHit(unit, distance, part, index);
}

// Bullet's ray test of one triangle mesh (what btCollisionWorld::rayTestSingle does for it),
// with the tree walked by walkTree. Where the mesh's user pointer is a mesh_index::MeshIndex built
// from it, the walk reads boxes and corners from the index, a ray straight up or down walks its
// column instead, and another ray the wide tree.
inline void rayTestMesh(const btVector3& from, const btVector3& to, const btCollisionObject& object,
                        btBvhTriangleMeshShape& mesh, btCollisionWorld::RayResultCallback& result) {
  struct Bridge : btTriangleRaycastCallback {
    Bridge(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& result,
           const btCollisionObject& object)
        : btTriangleRaycastCallback(from, to, result.m_flags), result_(result), object_(object) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int part,
                       int triangle) override {
      btCollisionWorld::LocalShapeInfo shapeInfo;
      shapeInfo.m_shapePart = part;
      shapeInfo.m_triangleIndex = triangle;
      const btVector3 normalWorld = object_.getWorldTransform().getBasis() * normal;
      btCollisionWorld::LocalRayResult hit(&object_, &shapeInfo, normalWorld, fraction);
      return result_.addSingleResult(hit, true);
    }
    btCollisionWorld::RayResultCallback& result_;
    const btCollisionObject& object_;
  };
  const btTransform worldToMesh = object.getWorldTransform().inverse();
  const btVector3 fromLocal = worldToMesh * from, toLocal = worldToMesh * to;
  const mesh_index::MeshIndex* index = mesh_index::MeshIndex::of(mesh);
  const bool vertical = index && index->vertical(fromLocal, toLocal);
  // Most columns of a mesh beside the road (the barriers, the kerbs) hold no leaf at all.
  if (vertical && index->columnAt(fromLocal.x(), fromLocal.z()).empty()) return;
  Bridge triangles(fromLocal, toLocal, result, object);
  triangles.m_hitFraction = result.m_closestHitFraction;

  const btStridingMeshInterface& arrays = *mesh.getMeshInterface();
  auto visit = [&](int part, int triangle) {
    if (const btVector3* kept = index ? index->corners(part, triangle) : nullptr) {
      processKeptTriangle(triangles, kept, *index->face(part, triangle), part, triangle);
      return;
    }
    btVector3 corners[3];
    quantized_tree::readTriangle(arrays, part, triangle, corners);
    triangles.processTriangle(corners, part, triangle);
  };
  btQuantizedBvh& bvh = *mesh.getOptimizedBvh();
  if (vertical) {
    walkColumn(bvh, *index, fromLocal, toLocal, triangles.m_hitFraction, visit);
    return;
  }
#if defined(__SSE2__)
  if (index && walkWide(bvh, *index, fromLocal, toLocal, triangles.m_hitFraction, visit)) return;
#endif
  walkTree(bvh, index, fromLocal, toLocal, triangles.m_hitFraction, visit);
}

// Walks the broadphase along the ray as btCollisionWorld::rayTest does, in the same order.
class RayCandidates final : public btBroadphaseRayCallback {
 public:
  RayCandidates(const btVector3& from, const btVector3& to,
                btCollisionWorld::RayResultCallback& result)
      : from_(from), to_(to), result_(result) {
    fromPlace_.setIdentity();
    fromPlace_.setOrigin(from);
    toPlace_.setIdentity();
    toPlace_.setOrigin(to);
    btVector3 direction = to - from;
    direction.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] =
          direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = direction.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (result_.m_closestHitFraction == btScalar(0)) return false;
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
    btCollisionShape* shape = object->getCollisionShape();
    if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
      auto* mesh = static_cast<btBvhTriangleMeshShape*>(shape);
      if (mesh->getOptimizedBvh() && mesh->getOptimizedBvh()->isQuantized()) {
        rayTestMesh(from_, to_, *object, *mesh, result_);
        return true;
      }
    }
    btCollisionWorld::rayTestSingle(fromPlace_, toPlace_, object, shape,
                                    object->getWorldTransform(), result_);
    return true;
  }

 private:
  btVector3 from_, to_;
  btTransform fromPlace_, toPlace_;
  btCollisionWorld::RayResultCallback& result_;
};

// Bullet's walk of a tree broadphase along a ray (btDbvtBroadphase::rayTest with no box, through
// btDbvt::rayTestInternal): each node tested as Bullet tests it against the ray `callback` has
// set up from `from`, in the same order (the first tree, then the second; within a tree, a
// node's second child before its first), and each leaf met handed to `callback`. It leaves out
// Bullet's call through a table per leaf and its stack's upkeep; `stack` is scratch.
template <class Callback>
void walkBroadphase(const btDbvtBroadphase& broadphase, const btVector3& from, Callback& callback,
                    std::vector<const btDbvtNode*>& stack) {
  for (const btDbvt& tree : broadphase.m_sets) {
    if (!tree.m_root) continue;
    stack.assign(1, tree.m_root);
    while (!stack.empty()) {
      const btDbvtNode* node = stack.back();
      stack.pop_back();
      // Bullet takes the box (here none, so zero) off the node's bounds: x - 0 is x, bit for bit.
      const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
      btScalar enter = 1;
      if (!btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, enter, 0,
                      callback.m_lambda_max))
        continue;
      if (node->isinternal()) {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
      } else {
        callback.process(static_cast<const btBroadphaseProxy*>(node->data));
      }
    }
  }
}

// The same hits, in the same order, as world.rayTest(from, to, result).
inline void rayTest(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& result) {
  RayCandidates candidates(from, to, result);
  btBroadphaseInterface* broadphase = const_cast<btCollisionWorld&>(world).getBroadphase();
  if (const auto* trees = dynamic_cast<const btDbvtBroadphase*>(broadphase)) {
    thread_local std::vector<const btDbvtNode*> stack;
    walkBroadphase(*trees, from, candidates, stack);
  } else {
    broadphase->rayTest(from, to, candidates);
  }
}

}  // namespace ray_query
