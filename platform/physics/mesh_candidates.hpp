#pragma once
// The triangles of a mesh near one capsule move, found with one walk of the mesh's tree and
// handed to each of the move's box queries as Bullet's own walk would hand them. A move asks
// about the same few triangles several times (the clearance checks, the end sweeps), and each
// of Bullet's walks starts again at the root; here the first query walks with a box grown to
// cover the rest of the move and keeps the leaves it meets, in tree order, with their
// triangles. A later query whose quantized box lies inside the kept one tests only those
// leaves, with Bullet's own quantized test: a leaf Bullet's walk reaches meets the query, so it
// was kept, and the kept ones go by in the order Bullet's walk visits them. What a mesh's walk
// kept also serves the capsule's next move, which mostly starts where this one ended. The
// objects near the move are kept the same way from one walk of the broadphase's trees, for that
// move only. Header-only: the character capsule and its tests use it.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/mesh_index.hpp"
#include "platform/physics/quantized_tree.hpp"

namespace mesh_candidates {

// How far a fresh walk's box reaches past the asking query's box, on each side.
struct Widening {
  btVector3 below{0, 0, 0};  // Subtracted from the box's low corner.
  btVector3 above{0, 0, 0};  // Added to its high corner.
};

// The kept leaves of one mesh.
class MeshCache {
 public:
  // Hands `callback` each triangle btBvhTriangleMeshShape::processAllTriangles(callback, lo, hi)
  // would, in the same order and with the same corners; a fresh walk's box is the query's
  // widened so that the move's later queries fit in it.
  void processAllTriangles(const btBvhTriangleMeshShape& mesh, btTriangleCallback& callback,
                           const btVector3& lo, const btVector3& hi, const Widening& widening) {
    handOver(mesh, callback, lo, hi, widening,
             [](const btQuantizedBvh&, const Leaf&) { return true; });
  }

  // Hands `callback` each triangle btBvhTriangleMeshShape::performConvexcast(callback, from, to,
  // boxMin, boxMax) would, in the same order and with the same corners: a leaf Bullet's walk
  // along a cast reaches passes both its tests, whose boxes contain the leaf's.
  void performConvexcast(const btBvhTriangleMeshShape& mesh, btTriangleCallback& callback,
                         const btVector3& from, const btVector3& to, const btVector3& boxMin,
                         const btVector3& boxMax, const Widening& widening) {
    // Bullet's ray set-up (btQuantizedBvh::walkStacklessQuantizedTreeAgainstRay).
    const quantized_tree::Ray ray(from, to);
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    lo += boxMin;
    hi += boxMax;
    handOver(mesh, callback, lo, hi, widening, [&](const btQuantizedBvh& bvh, const Leaf& leaf) {
      btVector3 bounds[2] = {bvh.unQuantize(leaf.min), bvh.unQuantize(leaf.max)};
      bounds[0] -= boxMax;
      bounds[1] -= boxMin;
      btScalar enter = 1;
      return btRayAabb2(from, ray.inverse, ray.sign, bounds, enter, 0, ray.length);
    });
  }

  // Forgets the kept leaves (keeping their storage).
  void clear() {
    walked_ = false;
    leaves_.clear();
  }

 private:
  struct Leaf {
    unsigned short min[3], max[3];
    int part, index;
    bool fetched;
    btVector3 corners[3];
  };

  bool covers(const unsigned short* queryMin, const unsigned short* queryMax) const {
    if (!walked_) return false;
    for (int i = 0; i < 3; ++i)
      if (queryMin[i] < keptMin_[i] || queryMax[i] > keptMax_[i]) return false;
    return true;
  }

  // Hands `callback` the triangles of the kept leaves that meet the quantized box from `lo` to
  // `hi` and pass `reaches(bvh, leaf)`, walking afresh with the widened box when the kept one
  // does not cover the query's.
  template <class Reaches>
  void handOver(const btBvhTriangleMeshShape& mesh, btTriangleCallback& callback,
                const btVector3& lo, const btVector3& hi, const Widening& widening,
                Reaches&& reaches) {
    const btQuantizedBvh& bvh = *const_cast<btBvhTriangleMeshShape&>(mesh).getOptimizedBvh();
    unsigned short queryMin[3], queryMax[3];
    bvh.quantizeWithClamp(queryMin, lo, 0);
    bvh.quantizeWithClamp(queryMax, hi, 1);
    if (!covers(queryMin, queryMax)) walk(mesh, lo - widening.below, hi + widening.above);
    for (Leaf& leaf : leaves_) {
      if (!testQuantizedAabbAgainstQuantizedAabb(queryMin, queryMax, leaf.min, leaf.max)) continue;
      if (!reaches(bvh, leaf)) continue;
      if (!leaf.fetched) {
        // The mesh's index read the same corners the same way once.
        const mesh_index::MeshIndex* index = mesh_index::MeshIndex::of(mesh);
        if (const btVector3* kept = index ? index->corners(leaf.part, leaf.index) : nullptr)
          std::copy(kept, kept + 3, leaf.corners);
        else
          quantized_tree::readTriangle(*mesh.getMeshInterface(), leaf.part, leaf.index,
                                       leaf.corners);
        leaf.fetched = true;
      }
      btVector3 triangle[3] = {leaf.corners[0], leaf.corners[1], leaf.corners[2]};
      callback.processTriangle(triangle, leaf.part, leaf.index);
    }
  }

  // Bullet's stackless walk of the quantized tree (btQuantizedBvh::walkStacklessQuantizedTree),
  // keeping every leaf it reaches.
  void walk(const btBvhTriangleMeshShape& mesh, const btVector3& lo, const btVector3& hi) {
    auto& bvh = *const_cast<btBvhTriangleMeshShape&>(mesh).getOptimizedBvh();
    bvh.quantizeWithClamp(keptMin_, lo, 0);
    bvh.quantizeWithClamp(keptMax_, hi, 1);
    walked_ = true;
    leaves_.clear();
    const auto& nodes = bvh.getQuantizedNodeArray();
    if (nodes.size() == 0) return;
    // Beside the road, a barrier's or kerb's columns are mostly empty: no leaf to walk down to.
    // The walk tests the leaves' boxes against the quantized box, so the columns are looked up
    // over that box.
    if (const mesh_index::MeshIndex* index = mesh_index::MeshIndex::of(mesh)) {
      const btVector3 min = bvh.unQuantize(keptMin_), max = bvh.unQuantize(keptMax_);
      if (!index->mayHoldLeaves(min.x(), max.x(), min.z(), max.z())) return;
    }
    quantized_tree::walkStackless(
        nodes,
        [&](const btQuantizedBvhNode& node, int) {
          return testQuantizedAabbAgainstQuantizedAabb(keptMin_, keptMax_, node.m_quantizedAabbMin,
                                                       node.m_quantizedAabbMax) != 0;
        },
        [&](const btQuantizedBvhNode& node) {
          Leaf& kept = leaves_.emplace_back();
          for (int i = 0; i < 3; ++i) {
            kept.min[i] = node.m_quantizedAabbMin[i];
            kept.max[i] = node.m_quantizedAabbMax[i];
          }
          kept.part = node.getPartId();
          kept.index = node.getTriangleIndex();
          kept.fetched = false;
        });
  }

  bool walked_ = false;
  unsigned short keptMin_[3] = {}, keptMax_[3] = {};
  std::vector<Leaf> leaves_;
};

// The broadphase's objects near one move. The first query walks the broadphase's trees (as
// btDbvt::collideTV does) with its box widened to cover the rest of the move, keeping the leaves
// it meets in the order it meets them; Bullet's ray walk (btDbvt::rayTestInternal) goes through
// the trees in that same order. A later query that fits inside the kept box tests only the kept
// leaves, with Bullet's own test of a leaf: a tree's boxes hold their children's, so a leaf
// Bullet's walk reaches passes the test, and one that passes is reached. The trees must not
// change between the walk and the queries (a move changes them only when it is over).
class NearObjects {
 public:
  // Hands `callback` each object broadphase.aabbTest(lo, hi, callback) would, in the same order.
  void aabbTest(btBroadphaseInterface& broadphase, const btVector3& lo, const btVector3& hi,
                btBroadphaseAabbCallback& callback, const Widening& widening) {
    if (!covers(lo, hi) && !walk(broadphase, lo - widening.below, hi + widening.above)) {
      broadphase.aabbTest(lo, hi, callback);
      return;
    }
    const btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvtNode* leaf : leaves_)
      if (Intersect(leaf->volume, volume))
        callback.process(static_cast<btBroadphaseProxy*>(leaf->data));
  }

  // Hands `callback` each object broadphase.rayTest(from, to, callback, boxMin, boxMax) would,
  // in the same order, with the ray as the callback has set it up.
  void rayTest(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
               btBroadphaseRayCallback& callback, const btVector3& boxMin, const btVector3& boxMax,
               const Widening& widening) {
    // A leaf the ray meets lies within rounding of the box the moving box sweeps.
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    lo += boxMin;
    hi += boxMax;
    const btScalar largest = std::max({std::fabs(lo.x()), std::fabs(lo.y()), std::fabs(lo.z()),
                                       std::fabs(hi.x()), std::fabs(hi.y()), std::fabs(hi.z())});
    const btScalar rounding = quantized_tree::roundingAt(largest);
    const btVector3 margin(rounding, rounding, rounding);
    lo -= margin;
    hi += margin;
    if (!covers(lo, hi) && !walk(broadphase, lo - widening.below, hi + widening.above)) {
      broadphase.rayTest(from, to, callback, boxMin, boxMax);
      return;
    }
    for (const btDbvtNode* leaf : leaves_) {
      const btVector3 bounds[2] = {leaf->volume.Mins() - boxMax, leaf->volume.Maxs() - boxMin};
      btScalar enter = 1;
      if (btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, enter, 0,
                     callback.m_lambda_max))
        callback.process(static_cast<btBroadphaseProxy*>(leaf->data));
    }
  }

  // Forgets the kept objects (keeping the storage).
  void clear() {
    walked_ = false;
    leaves_.clear();
  }

 private:
  bool covers(const btVector3& lo, const btVector3& hi) const {
    return walked_ && lo.x() >= keptMin_.x() && lo.y() >= keptMin_.y() && lo.z() >= keptMin_.z() &&
           hi.x() <= keptMax_.x() && hi.y() <= keptMax_.y() && hi.z() <= keptMax_.z();
  }

  // Keeps the leaves of the broadphase's trees that meet the box from `lo` to `hi`; false (and
  // nothing kept) for a broadphase without such trees, which the asker then walks itself.
  bool walk(btBroadphaseInterface& broadphase, const btVector3& lo, const btVector3& hi) {
    auto* trees = dynamic_cast<btDbvtBroadphase*>(&broadphase);
    if (!trees) return false;
    keptMin_ = lo;
    keptMax_ = hi;
    walked_ = true;
    leaves_.clear();
    const btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& tree : trees->m_sets) {
      if (!tree.m_root) continue;
      stack_.assign(1, tree.m_root);
      while (!stack_.empty()) {
        const btDbvtNode* node = stack_.back();
        stack_.pop_back();
        if (!Intersect(node->volume, volume)) continue;
        if (node->isinternal()) {
          stack_.push_back(node->childs[0]);
          stack_.push_back(node->childs[1]);
        } else {
          leaves_.push_back(node);
        }
      }
    }
    return true;
  }

  bool walked_ = false;
  btVector3 keptMin_{0, 0, 0}, keptMax_{0, 0, 0};
  std::vector<const btDbvtNode*> leaves_;
  std::vector<const btDbvtNode*> stack_;
};

// The kept leaves of every mesh one move has asked about, and the objects near it.
class MoveCache {
 public:
  // The objects near the move.
  NearObjects& near() { return near_; }

  // As MeshCache::processAllTriangles for the mesh of `object`, or Bullet's own walk for a mesh
  // whose tree is not quantized.
  void processAllTriangles(const btCollisionObject* object, const btBvhTriangleMeshShape& mesh,
                           btTriangleCallback& callback, const btVector3& lo, const btVector3& hi,
                           const Widening& widening) {
    if (MeshCache* cache = of(object, mesh))
      cache->processAllTriangles(mesh, callback, lo, hi, widening);
    else
      mesh.processAllTriangles(&callback, lo, hi);
  }

  // As MeshCache::performConvexcast for the mesh of `object`, or Bullet's own walk for a mesh
  // whose tree is not quantized.
  void performConvexcast(const btCollisionObject* object, const btBvhTriangleMeshShape& mesh,
                         btTriangleCallback& callback, const btVector3& from, const btVector3& to,
                         const btVector3& boxMin, const btVector3& boxMax,
                         const Widening& widening) {
    if (MeshCache* cache = of(object, mesh))
      cache->performConvexcast(mesh, callback, from, to, boxMin, boxMax, widening);
    else
      const_cast<btBvhTriangleMeshShape&>(mesh).performConvexcast(&callback, from, to, boxMin,
                                                                  boxMax);
  }

  // Forgets every mesh and object (keeping the storage).
  void clear() {
    used_ = 0;
    near_.clear();
  }

  // Starts the next move of the same capsule: forgets the objects near the last one, which may
  // have moved since, but keeps what a walk of a mesh the last move asked about found, for a
  // query of this move that fits in it. A mesh's triangles and tree never change once its index
  // is built, and the walks are in the mesh's own space, so only the index's serial needs to be
  // the same; meshes without an index are forgotten.
  void nextMove() {
    near_.clear();
    int kept = 0;
    for (int i = 0; i < used_; ++i) {
      if (!entries_[i].asked || entries_[i].serial == 0) continue;
      if (kept != i) std::swap(entries_[kept], entries_[i]);
      entries_[kept++].asked = false;
    }
    used_ = kept;
  }

 private:
  // The kept leaves of the mesh of `object`; none for a tree that is not quantized.
  MeshCache* of(const btCollisionObject* object, const btBvhTriangleMeshShape& mesh) {
    btOptimizedBvh* bvh = const_cast<btBvhTriangleMeshShape&>(mesh).getOptimizedBvh();
    if (!bvh || !bvh->isQuantized()) return nullptr;
    const mesh_index::MeshIndex* index = mesh_index::MeshIndex::of(mesh);
    const uint64_t serial = index ? index->serial() : 0;
    for (int i = 0; i < used_; ++i) {
      Entry& e = entries_[i];
      if (e.object == object && e.mesh == &mesh && e.serial == serial) {
        e.asked = true;
        return &e.cache;
      }
    }
    if (used_ == static_cast<int>(entries_.size())) entries_.emplace_back();
    Entry& e = entries_[used_++];
    e.object = object;
    e.mesh = &mesh;
    e.serial = serial;
    e.asked = true;
    e.cache.clear();
    return &e.cache;
  }

  struct Entry {
    const btCollisionObject* object = nullptr;
    const btBvhTriangleMeshShape* mesh = nullptr;
    uint64_t serial = 0;  // Its index's, or 0 without one.
    bool asked = false;   // Asked about during the move under way.
    MeshCache cache;
  };
  std::vector<Entry> entries_;
  int used_ = 0;
  NearObjects near_;
};

}  // namespace mesh_candidates
