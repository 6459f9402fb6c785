#pragma once
// What our own walks of a triangle mesh's quantized tree read the way Bullet's walks do, so that
// they meet the same boxes and hand over the same triangles, bit for bit. Header-only: the ray
// queries and the capsule moves use it.

#include <btBulletCollisionCommon.h>

namespace quantized_tree {

// A segment set up for box tests as btQuantizedBvh::walkStacklessQuantizedTreeAgainstRay sets it.
struct Ray {
  btVector3 inverse;  // One over the unit direction per axis; a huge number where it is 0.
  unsigned sign[3];   // Per axis: 1 where the direction is negative.
  btScalar length;    // Length along the unit direction from `from` to `to`.

  // Sets up the segment from `from` to `to`.
  Ray(const btVector3& from, const btVector3& to) {
    inverse = to - from;
    inverse.safeNormalize();
    length = inverse.dot(to - from);
    for (int i = 0; i < 3; ++i)
      inverse[i] = inverse[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / inverse[i];
    for (int i = 0; i < 3; ++i) sign[i] = inverse[i] < 0;
  }
};

// The quantized box of the segment from `from` to `to`, as Bullet's walk along it quantizes it.
inline void quantizeSegment(const btQuantizedBvh& bvh, const btVector3& from, const btVector3& to,
                            unsigned short min[3], unsigned short max[3]) {
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  bvh.quantizeWithClamp(min, lo, 0);
  bvh.quantizeWithClamp(max, hi, 1);
}

// Bullet's stackless walk of a quantized tree (btQuantizedBvh::walkStacklessQuantizedTree, and
// its form along a ray): node after node from the root, going into a node meets(node, at)
// passes and over the subtree of one that fails; each leaf that passes goes to leaf(node).
template <class Meets, class Leaf>
void walkStackless(const btAlignedObjectArray<btQuantizedBvhNode>& nodes, Meets&& meets,
                   Leaf&& leaf) {
  if (nodes.size() == 0) return;
  const btQuantizedBvhNode* node = &nodes[0];
  // The root's escape index is the number of nodes in the tree.
  const int end = node->isLeafNode() ? 1 : node->getEscapeIndex();
  for (int at = 0; at < end;) {
    const bool isLeaf = node->isLeafNode();
    const bool overlap = meets(*node, at);
    if (isLeaf && overlap) leaf(*node);
    if (overlap || isLeaf) {
      ++node;
      ++at;
    } else {
      const int escape = node->getEscapeIndex();
      node += escape;
      at += escape;
    }
  }
}

// A distance that covers float rounding in box tests at coordinates of magnitude up to
// `largest` (world units): a hundredth at track sizes, growing with the coordinates.
inline btScalar roundingAt(btScalar largest) {
  return btScalar(0.01) + largest * btScalar(1e-6);
}

// Reads triangle `index` of part `part` into `corners`, scaled, as
// btBvhTriangleMeshShape::processAllTriangles builds it.
inline void readTriangle(const btStridingMeshInterface& arrays, int part, int index,
                         btVector3 corners[3]) {
  const unsigned char *vertices, *indices;
  int vertexCount, stride, indexStride, faceCount;
  PHY_ScalarType type, indexType;
  arrays.getLockedReadOnlyVertexIndexBase(&vertices, vertexCount, type, stride, &indices,
                                          indexStride, faceCount, indexType, part);
  const auto* ids = reinterpret_cast<const unsigned*>(indices + index * indexStride);
  const btVector3& scaling = arrays.getScaling();
  for (int j = 2; j >= 0; j--) {
    int vertex = 0;
    switch (indexType) {
      case PHY_SHORT:
        vertex = reinterpret_cast<const unsigned short*>(ids)[j];
        break;
      case PHY_UCHAR:
        vertex = reinterpret_cast<const unsigned char*>(ids)[j];
        break;
      default:
        vertex = static_cast<int>(ids[j]);
    }
    if (type == PHY_FLOAT) {
      const auto* p = reinterpret_cast<const float*>(vertices + vertex * stride);
      corners[j] = btVector3(p[0] * scaling.getX(), p[1] * scaling.getY(), p[2] * scaling.getZ());
    } else {
      const auto* p = reinterpret_cast<const double*>(vertices + vertex * stride);
      corners[j] = btVector3(btScalar(p[0]) * scaling.getX(), btScalar(p[1]) * scaling.getY(),
                             btScalar(p[2]) * scaling.getZ());
    }
  }
  arrays.unLockReadOnlyVertexBase(part);
}

}  // namespace quantized_tree
