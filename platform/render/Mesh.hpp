#pragma once
// Triangle mesh data on the CPU: static meshes from content and dynamic ones that scripts
// rebuild (skid marks). The renderer uploads it on first use and again whenever `version`
// grows; the physics builds triangle colliders from it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.hpp"

struct Mesh {
  std::string name;                   // Asset name, for messages.
  std::vector<math::Vec3> positions;  // Vertex positions, object space.
  std::vector<math::Vec3> normals;    // Per vertex; empty means "compute flat-ish normals".
  std::vector<math::Vec4> tangents;   // Per vertex (xyz tangent, w handedness); may be empty.
  std::vector<math::Color> colors;    // Per vertex RGBA; empty means white.
  std::vector<math::Vec2> uvs;        // One UV set per vertex ((0, 0) bottom-left); may be empty.
  std::vector<uint32_t> indices;      // Three per triangle, clockwise seen from the front side.
  bool dynamic = false;               // Rebuilt often: the renderer streams it.
  uint64_t version = 1;               // Bump after changing any array.
  std::shared_ptr<void> gpu;          // Renderer-owned handle.

  // A run of in-place vertex changes: from version `from` to version `to`, only vertices
  // [first, end) changed and the vertex and index counts stayed. Kept by markVerticesChanged;
  // the renderer uploads just that range when its copy is `from` or newer, then empties it.
  struct VertexChange {
    uint64_t from = 0, to = 0;  // Versions the run spans.
    size_t first = 0, end = 0;  // Changed vertices, end excluded; empty when first == end.
  };
  VertexChange changed;

  // Number of triangles.
  size_t triangleCount() const { return indices.size() / 3; }
  // Empties every array and bumps the version.
  void clear();
  // Bumps the version after rewriting vertices [first, first + count) in place (every array
  // kept at its size, indices untouched), so a dynamic mesh re-uploads only what changed.
  void markVerticesChanged(size_t first, size_t count);
  // Fills `normals` with area-weighted vertex normals from the triangles.
  void recalculateNormals();
  // Axis-aligned bounds of the positions (both zero when empty).
  void bounds(math::Vec3& min, math::Vec3& max) const;
  // Reads a mesh file; throws ContentError naming the file and the field or line. Formats:
  //   .json, in the game's frame: {"positions": [x, y, z, ...], "indices": [a, b, c, ...],
  //     optional "normals" (3 per vertex), "uvs" (2), "colors" (4), "tangents" (4), "dynamic"};
  //   .obj (Wavefront) as modelling tools write it: right-handed with counter-clockwise
  //     fronts; x is mirrored into the game's frame and the fronts turned clockwise,
  //     polygons become triangle fans.
  // Missing normals are computed.
  static std::shared_ptr<Mesh> load(const std::string& path);
};
