#include "platform/physics/MeshCollider.hpp"

#include <btBulletCollisionCommon.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/mesh_index.hpp"

namespace {

// Bullet's triangle mesh only points at vertex and index arrays; this shape owns its copies.
struct TriangleStorage {
  std::vector<btScalar> positions;
  std::vector<int> indices;
  btTriangleIndexVertexArray arrays;

  TriangleStorage(std::vector<btScalar> p, std::vector<int> i)
      : positions(std::move(p)), indices(std::move(i)) {
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(indices.size() / 3);
    // Points into the member vector, not the moved-from parameter; the vectors must keep their
    // storage for as long as the shape lives.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(positions.size() / 3);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(positions.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    arrays.addIndexedMesh(part, PHY_INTEGER);
  }
};

// Its user pointer is its index, which the queries read instead of walking the tree and working
// out again what it keeps.
class OwnedTriangleMeshShape : private TriangleStorage, public btBvhTriangleMeshShape {
 public:
  OwnedTriangleMeshShape(std::vector<btScalar> positions, std::vector<int> indices)
      : TriangleStorage(std::move(positions), std::move(indices)),
        btBvhTriangleMeshShape(&arrays, /*useQuantizedAabbCompression=*/true),
        index_(*this) {
    setUserPointer(&index_);
  }

 private:
  mesh_index::MeshIndex index_;
};

}  // namespace

bool MeshCollider::shapeOutOfDate() const {
  // Owners are equal when neither orders before the other. Two empty pointers are equal as well,
  // so a collider without a mesh is not rebuilt each frame.
  const bool sameMesh = !builtMesh_.owner_before(mesh) && !mesh.owner_before(builtMesh_);
  return !sameMesh || (mesh && mesh->version != builtVersion_);
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(math::Vec3 scale) {
  // Recorded before the checks, so a malformed mesh is reported again only when the mesh, its
  // version or the scale changes.
  builtMesh_ = mesh;
  builtVersion_ = mesh ? mesh->version : 0;
  if (!mesh || mesh->indices.size() < 3) return nullptr;
  const std::string name = "mesh '" + mesh->name + "'";
  if (mesh->indices.size() % 3 != 0) {
    reportBadField("mesh", name + ": index count " + std::to_string(mesh->indices.size()) +
                               " is not a multiple of 3; collides with nothing");
    return nullptr;
  }
  const size_t vertexCount = mesh->positions.size();
  std::vector<int> indices;
  indices.reserve(mesh->indices.size());
  for (uint32_t i : mesh->indices) {
    if (i >= vertexCount) {
      reportBadField("mesh", name + ": triangle index " + std::to_string(i) + " is past its " +
                                 std::to_string(vertexCount) + " vertices; collides with nothing");
      return nullptr;
    }
    indices.push_back(static_cast<int>(i));
  }
  // A mirror turns clockwise triangles anticlockwise; swap two corners to keep their fronts.
  const int mirroredAxes = (scale.x < 0) + (scale.y < 0) + (scale.z < 0);
  // Two mirrored axes cancel out, so only one or three need the swap: triangle 0, 1, 2 becomes 0,
  // 2, 1.
  if (mirroredAxes % 2 == 1)
    for (size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
  // The scale is baked into the copied vertices; a new scale builds the tree again.
  std::vector<btScalar> positions;
  positions.reserve(vertexCount * 3);
  for (const math::Vec3& p : mesh->positions) {
    positions.push_back(p.x * scale.x);
    positions.push_back(p.y * scale.y);
    positions.push_back(p.z * scale.z);
  }
  return std::make_unique<OwnedTriangleMeshShape>(std::move(positions), std::move(indices));
}

[[maybe_unused]] static const bool registered =
    registerType<MeshCollider>("MeshCollider", [](TypeBuilder<MeshCollider>& t) {
      t.field<bool>("isTrigger", &MeshCollider::isTrigger).field("mesh", &MeshCollider::mesh);
    });
