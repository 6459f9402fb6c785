#pragma once
// What the queries keep of one triangle mesh so that they cost less than Bullet's walks of its
// quantized tree and than working the same things out again, while meeting the same boxes and
// triangles and giving the same results, bit for bit:
// - every node's box, unpacked once as Bullet unpacks it on each visit (six divisions a node);
// - every triangle's corners, read once as Bullet reads them through the mesh's arrays, its face
//   as Bullet's ray test works it out (RayFace), and its shape as the sphere sweeps work it out
//   (sphere_sweep::shapeOf);
// - the leaves sorted into columns: a grid over the mesh's x and z, and for each cell the leaves
//   whose boxes reach into it and whose triangles, seen from above, come near it, in tree order.
//   A ray straight up or down in the mesh's space can pass a leaf's box only if the box holds
//   the ray's x and z, so the leaves of its one cell, tested as Bullet tests leaves, are the ones
//   Bullet's walk of the whole tree would reach and find a hit on, met in the same order, without
//   the walk. The vehicles' ground and shadow rays are all of this kind;
// - the tree with every other level folded in (WideNode), whose four boxes a node holds side by
//   side, for the other rays.
// Header-only: the mesh collider builds one per mesh (its shape's user pointer), and the ray
// queries, the character capsule and their tests use it.

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/physics/quantized_tree.hpp"
#include "platform/physics/sphere_sweep.hpp"

namespace mesh_index {

// What Bullet's ray test of a triangle (btTriangleRaycastCallback::processTriangle) works out of
// the triangle alone, the same for every ray.
struct RayFace {
  btVector3 normal{0, 0, 0};  // (b - a) x (c - a), not unit.
  btScalar distance = 0;      // a . normal.
  btScalar tolerance = 0;     // How far a hit may stray past an edge: |normal|^2 x -0.0001.

  // The face of the triangle (a, b, c), each step as Bullet takes it.
  static RayFace of(const btVector3& a, const btVector3& b, const btVector3& c) {
    RayFace f;
    const btVector3 v10 = b - a, v20 = c - a;
    f.normal = v10.cross(v20);
    f.distance = a.dot(f.normal);
    f.tolerance = f.normal.length2();
    f.tolerance *= btScalar(-0.0001);
    return f;
  }
};

// Whether the machine has four-lane floats (SSE2), which the wide tree's walks need.
#if defined(__SSE2__)
inline constexpr bool FourLaneFloats = true;
#else
inline constexpr bool FourLaneFloats = false;
#endif

// Bullet's tree with every other level folded in: a node holds up to four of Bullet's nodes,
// the children of each child of one of Bullet's nodes (or that child itself, when it is a leaf),
// in Bullet's order, with their boxes side by side so that one test covers all four. A box that
// passes a walk's test lies inside the folded node's box, which passes it too, so a walk of the
// wide tree with Bullet's tests reaches the same leaves, in the same order.
struct WideNode {
  static constexpr int Empty = -0x7fffffff;  // A slot with no node (its boxes meet nothing).
  // Per axis, then per slot: the quantized boxes (whose numbers floats hold exactly) and the
  // boxes as btQuantizedBvh::unQuantize gives them.
  float quantizedLow[3][4], quantizedHigh[3][4];
  float low[3][4], high[3][4];
  float stray[4];  // Per slot, MeshIndex::strayOf its box.
  int slot[4];     // A wide node's index, ~(Bullet's node index) for a leaf, or Empty.
  int leaves;      // Bit i set when slot i is a leaf.
};

class MeshIndex {
 public:
  // Unpacks and sorts `mesh`'s quantized tree (keeps nothing when it has none).
  explicit MeshIndex(btBvhTriangleMeshShape& mesh) {
    btOptimizedBvh* bvh = mesh.getOptimizedBvh();
    if (!bvh || !bvh->isQuantized()) return;
    const auto& nodes = bvh->getQuantizedNodeArray();
    if (nodes.size() == 0) return;
    bounds_.reserve(2 * static_cast<size_t>(nodes.size()));
    for (int i = 0; i < nodes.size(); ++i) {
      bounds_.push_back(bvh->unQuantize(nodes[i].m_quantizedAabbMin));
      bounds_.push_back(bvh->unQuantize(nodes[i].m_quantizedAabbMax));
    }
    const btStridingMeshInterface& arrays = *mesh.getMeshInterface();
    // One part is all our meshes have; others read their triangles from the arrays.
    if (arrays.getNumSubParts() == 1) {
      int triangles = 0;
      for (int i = 0; i < nodes.size(); ++i)
        if (nodes[i].isLeafNode() && nodes[i].getPartId() == 0)
          triangles = std::max(triangles, nodes[i].getTriangleIndex() + 1);
      corners_.resize(3 * static_cast<size_t>(triangles));
      shapes_.resize(static_cast<size_t>(triangles));
      faces_.resize(static_cast<size_t>(triangles));
      for (int i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isLeafNode() || nodes[i].getPartId() != 0) continue;
        const int t = nodes[i].getTriangleIndex();
        btVector3* c = &corners_[3 * static_cast<size_t>(t)];
        quantized_tree::readTriangle(arrays, 0, t, c);
        shapes_[static_cast<size_t>(t)] = sphere_sweep::shapeOf(c[0], c[1], c[2]);
        faces_[static_cast<size_t>(t)] = RayFace::of(c[0], c[1], c[2]);
      }
    }
    sortIntoColumns(nodes);
    buildWide(nodes);
  }

  // The index `mesh` keeps as its user pointer, when it keeps one that holds anything.
  static const MeshIndex* of(const btCollisionShape& mesh) {
    const auto* index = static_cast<const MeshIndex*>(mesh.getUserPointer());
    return index && !index->empty() ? index : nullptr;
  }

  // True when nothing was kept (the mesh has no quantized tree).
  bool empty() const { return bounds_.empty(); }
  // A number no other index built in this run has (never 0).
  uint64_t serial() const { return serial_; }

  // The low and high corners of node `node`'s box, as btQuantizedBvh::unQuantize gives them.
  const btVector3* bounds(int node) const { return &bounds_[2 * static_cast<size_t>(node)]; }

  // How far, along a ray, a hit Bullet's triangle test accepts may lie outside the box from `lo`
  // to `hi` of its triangle (world units): Bullet lets hits lie off a triangle's edge by a
  // ten-thousandth of its size, and this allows ten times that (the sum of the sides bounds the
  // diagonal), plus float rounding at track sizes.
  static btScalar strayOf(const btVector3& lo, const btVector3& hi) {
    const btVector3 size = hi - lo;
    return (size.x() + size.y() + size.z()) * btScalar(1e-3) + btScalar(0.01);
  }

  // The wide tree's nodes, its root first; empty when the tree is a single leaf, a box is not
  // finite or turned inside out, or the machine has no four-lane floats (the walks then take
  // Bullet's tree).
  std::span<const WideNode> wide() const { return wide_; }

  // Triangle `triangle`'s corners in part `part`, as quantized_tree::readTriangle reads them;
  // null for a triangle not kept.
  const btVector3* corners(int part, int triangle) const {
    if (part != 0 || static_cast<size_t>(triangle) >= corners_.size() / 3) return nullptr;
    return &corners_[3 * static_cast<size_t>(triangle)];
  }

  // Triangle `triangle`'s shape in part `part`, as sphere_sweep::shapeOf works it out of the
  // corners `corners` gives; null for a triangle not kept.
  const sphere_sweep::TriangleShape* shape(int part, int triangle) const {
    if (part != 0 || static_cast<size_t>(triangle) >= shapes_.size()) return nullptr;
    return &shapes_[static_cast<size_t>(triangle)];
  }

  // Triangle `triangle`'s face in part `part`, as RayFace::of works it out of the corners
  // `corners` gives; null for a triangle not kept.
  const RayFace* face(int part, int triangle) const {
    if (part != 0 || static_cast<size_t>(triangle) >= faces_.size()) return nullptr;
    return &faces_[static_cast<size_t>(triangle)];
  }

  // True when the segment from `from` to `to` (mesh space) runs straight up or down, at a place
  // the grid can name: columnAt then holds every leaf Bullet's walk along it could reach and
  // find a hit on.
  bool vertical(const btVector3& from, const btVector3& to) const {
    return !first_.empty() && from.x() == to.x() && from.z() == to.z() && std::isfinite(from.x()) &&
           std::isfinite(from.z());
  }

  // Tree indices, ascending, of the leaves whose boxes may hold the vertical line at mesh-space
  // `x`, `z` (finite) and whose triangles Bullet's test could find a hit on along it; leaves
  // that do not may be among them. A leaf left out is one whose triangle lies, seen from above,
  // farther from the column than the way Bullet lets a hit stray past an edge, so nothing a ray
  // straight down there meets on it would count.
  std::span<const int> columnAt(btScalar x, btScalar z) const {
    const size_t c = cellAt(columnX(x), columnZ(z));
    return {leaves_.data() + first_[c], leaves_.data() + first_[c + 1]};
  }

  // False when no leaf's box reaches into the columns over x from `loX` to `hiX` and z from `loZ`
  // to `hiZ` (mesh space), at any height; true when one may (or the range spans too many cells
  // to look).
  bool mayHoldLeaves(btScalar loX, btScalar hiX, btScalar loZ, btScalar hiZ) const {
    if (first_.empty() || !(loX <= hiX) || !(loZ <= hiZ)) return true;
    const int x0 = columnX(loX), x1 = columnX(hiX), z0 = columnZ(loZ), z1 = columnZ(hiZ);
    if ((x1 - x0 + 1) * (z1 - z0 + 1) > MaxCellsLookedAt) return true;
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x)
        if (boxes_[cellAt(x, z)]) return true;
    return false;
  }

 private:
  // Cells are no smaller than this (world units); a grid has about MaxCells of them at most, and
  // no more than MaxCellsAcross along a side. A few more leaves per cell cost less than a large,
  // mostly empty grid.
  static constexpr btScalar MinCell = 2;
  static constexpr btScalar MaxCells = 65536;
  static constexpr btScalar MaxCellsAcross = 4096;
  // mayHoldLeaves looks at no more cells than this.
  static constexpr int MaxCellsLookedAt = 64;

  void sortIntoColumns(const btAlignedObjectArray<btQuantizedBvhNode>& nodes) {
    // The root's box holds every leaf's.
    const btVector3 lo = bounds_[0], hi = bounds_[1];
    const btScalar sizeX = hi.x() - lo.x(), sizeZ = hi.z() - lo.z();
    // A mesh with corners at infinity or not numbers gets no columns: its rays walk the tree.
    if (!std::isfinite(sizeX) || !std::isfinite(sizeZ)) return;
    cell_ = std::max({MinCell, std::sqrt(sizeX * sizeZ / MaxCells), sizeX / MaxCellsAcross,
                      sizeZ / MaxCellsAcross});
    originX_ = lo.x();
    originZ_ = lo.z();
    countX_ = std::max(1, static_cast<int>(std::ceil(sizeX / cell_)));
    countZ_ = std::max(1, static_cast<int>(std::ceil(sizeZ / cell_)));
    // A box misses the ray only by more than rounding at these coordinates; the cell of a ray
    // is found with a little rounding too, so boxes reach this much further into the grid.
    const btScalar largest =
        std::max({std::fabs(lo.x()), std::fabs(lo.z()), std::fabs(hi.x()), std::fabs(hi.z())});
    const btScalar margin = quantized_tree::roundingAt(largest);

    struct Span {
      int x0, x1, z0, z1;
    };
    auto cellsOf = [&](int node) {
      const btVector3* b = bounds(node);
      return Span{columnX(b[0].x() - margin), columnX(b[1].x() + margin),
                  columnZ(b[0].z() - margin), columnZ(b[1].z() + margin)};
    };
    // Each leaf's cells are found once, in tree order; then each cell's are placed together.
    first_.assign(static_cast<size_t>(countX_) * countZ_ + 1, 0);
    boxes_.assign(static_cast<size_t>(countX_) * countZ_, 0);
    std::vector<std::pair<uint32_t, int>> placed;  // Cell, leaf.
    for (int node = 0; node < nodes.size(); ++node) {
      if (!nodes[node].isLeafNode()) continue;
      const Span s = cellsOf(node);
      for (int z = s.z0; z <= s.z1; ++z)
        for (int x = s.x0; x <= s.x1; ++x) {
          boxes_[cellAt(x, z)] = 1;
          if (!mayMeet(nodes[node], x, z, margin)) continue;
          ++first_[cellAt(x, z) + 1];
          placed.emplace_back(static_cast<uint32_t>(cellAt(x, z)), node);
        }
    }
    for (size_t i = 1; i < first_.size(); ++i) first_[i] += first_[i - 1];
    leaves_.resize(first_.back());
    std::vector<int> next(first_.begin(), first_.end() - 1);
    for (const auto& [cell, node] : placed) leaves_[next[cell]++] = node;
  }

  // False when leaf `leaf`'s triangle, seen from above, lies clearly apart from the cell at `x`,
  // `z` grown by `margin`: farther than Bullet lets a hit stray past an edge (a ten-thousandth
  // of the triangle's height, here ten times that), which seen from above can only come nearer.
  // True for a triangle standing on edge, seen from above, or not kept.
  bool mayMeet(const btQuantizedBvhNode& leaf, int x, int z, btScalar margin) const {
    const btVector3* c = corners(leaf.getPartId(), leaf.getTriangleIndex());
    if (!c) return true;
    const btScalar longest = std::sqrt(
        std::max({(c[1] - c[0]).length2(), (c[2] - c[1]).length2(), (c[0] - c[2]).length2()}));
    const btScalar grow = margin + longest * btScalar(1e-3);
    const btScalar loX = originX_ + x * cell_ - grow, hiX = originX_ + (x + 1) * cell_ + grow;
    const btScalar loZ = originZ_ + z * cell_ - grow, hiZ = originZ_ + (z + 1) * cell_ + grow;
    const btScalar px[3] = {c[0].x(), c[1].x(), c[2].x()}, pz[3] = {c[0].z(), c[1].z(), c[2].z()};
    const btScalar area = (px[1] - px[0]) * (pz[2] - pz[0]) - (pz[1] - pz[0]) * (px[2] - px[0]);
    if (!std::isfinite(area) || !std::isfinite(longest) ||
        !(std::fabs(area) > btScalar(1e-4) * longest * longest))
      return true;
    const btScalar turn = area > 0 ? 1 : -1;
    const btScalar cornersX[4] = {loX, hiX, hiX, loX}, cornersZ[4] = {loZ, loZ, hiZ, hiZ};
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3;
      // The edge's outward way, seen from above.
      const btScalar nx = turn * (pz[j] - pz[i]), nz = -turn * (px[j] - px[i]);
      bool allOutside = true;
      for (int k = 0; k < 4 && allOutside; ++k)
        allOutside = nx * (cornersX[k] - px[i]) + nz * (cornersZ[k] - pz[i]) > 0;
      if (allOutside) return false;
    }
    return true;
  }

  int columnX(btScalar x) const { return clampedCell((x - originX_) / cell_, countX_); }
  int columnZ(btScalar z) const { return clampedCell((z - originZ_) / cell_, countZ_); }
  static int clampedCell(btScalar t, int count) {
    // Past the grid's edge, the edge's cell: no box reaches further out than the root's.
    if (!(t >= 0)) return 0;
    if (t >= static_cast<btScalar>(count)) return count - 1;
    return std::min(static_cast<int>(t), count - 1);
  }
  size_t cellAt(int x, int z) const { return static_cast<size_t>(z) * countX_ + x; }

  void buildWide(const btAlignedObjectArray<btQuantizedBvhNode>& nodes) {
    // Only a machine with four-lane floats walks it.
    if (!FourLaneFloats || nodes[0].isLeafNode()) return;
    for (size_t i = 0; i < bounds_.size(); i += 2)
      for (int axis = 0; axis < 3; ++axis) {
        const btScalar lo = bounds_[i][axis], hi = bounds_[i + 1][axis];
        // The side-by-side box test gives Bullet's answer only for such boxes.
        if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo <= hi)) return;
      }
    wide_.reserve(static_cast<size_t>(nodes.size()) / 3 + 1);
    fold(nodes, 0);
  }

  // Adds the wide node for Bullet's inner node `node` (and those below it); returns its index.
  int fold(const btAlignedObjectArray<btQuantizedBvhNode>& nodes, int node) {
    auto next = [&](int n) { return n + (nodes[n].isLeafNode() ? 1 : nodes[n].getEscapeIndex()); };
    int entries[4], count = 0;
    const int first = node + 1;
    for (const int child : {first, next(first)}) {
      if (nodes[child].isLeafNode()) {
        entries[count++] = child;
      } else {
        entries[count++] = child + 1;
        entries[count++] = next(child + 1);
      }
    }
    const int at = static_cast<int>(wide_.size());
    WideNode w{};
    w.leaves = 0;
    for (int i = 0; i < 4; ++i) {
      if (i >= count) {
        // Boxes that no query meets: the quantized test fails on every axis.
        for (int axis = 0; axis < 3; ++axis) {
          w.quantizedLow[axis][i] = 1e9f;
          w.quantizedHigh[axis][i] = -1e9f;
        }
        w.slot[i] = WideNode::Empty;
        continue;
      }
      const int n = entries[i];
      const btVector3* b = bounds(n);
      const btScalar stray = strayOf(b[0], b[1]);
      for (int axis = 0; axis < 3; ++axis) {
        w.low[axis][i] = b[0][axis];
        w.high[axis][i] = b[1][axis];
        w.quantizedLow[axis][i] = nodes[n].m_quantizedAabbMin[axis];
        w.quantizedHigh[axis][i] = nodes[n].m_quantizedAabbMax[axis];
      }
      w.stray[i] = stray;
      if (nodes[n].isLeafNode()) {
        w.slot[i] = ~n;
        w.leaves |= 1 << i;
      }
    }
    wide_.push_back(w);
    for (int i = 0; i < count; ++i)
      if (!nodes[entries[i]].isLeafNode()) {
        const int child = fold(nodes, entries[i]);
        wide_[static_cast<size_t>(at)].slot[i] = child;
      }
    return at;
  }

  static inline std::atomic<uint64_t> lastSerial_{0};
  uint64_t serial_ = ++lastSerial_;
  std::vector<btVector3> bounds_;                    // Per node, its low and high corners.
  std::vector<btVector3> corners_;                   // Per triangle of part 0, its three corners.
  std::vector<sphere_sweep::TriangleShape> shapes_;  // Per triangle of part 0.
  std::vector<RayFace> faces_;                       // Per triangle of part 0.
  std::vector<WideNode> wide_;                       // Bullet's tree folded, its root first.
  btScalar cell_ = MinCell, originX_ = 0, originZ_ = 0;
  int countX_ = 0, countZ_ = 0;
  std::vector<int> first_;   // Per cell, where its leaves start in leaves_; one more at the end.
  std::vector<int> leaves_;  // Node indices, cell after cell.
  std::vector<unsigned char> boxes_;  // Per cell, 1 when some leaf's box reaches into it.
};

}  // namespace mesh_index
