#pragma once
// The renderer's copies of textures, cubemaps and meshes in graphics memory. Each asset keeps
// its copy in its `gpu` handle; the copy is made on first use and refreshed when the asset's
// `version` grows. Handles may be dropped on any thread and after the window has closed: the
// names they free are queued and deleted on the main thread while the context still exists.
// Main thread only, with the renderer's context current (except handle destruction).

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/Texture.hpp"

// Vertex layout of every mesh and particle draw (attribute locations 0..3).
struct GpuVertex {
  float position[3];  // Object space (world space for particles).
  float normal[3];    // Unit length.
  float uv[2];        // (0, 0) at the picture's bottom-left.
  uint8_t color[4];   // RGBA, 255 = 1.
};

// Points attributes 0-3 of the bound vertex array at the GpuVertex fields of the bound array
// buffer (position, normal, uv, colour), as every shader of the set reads them. Needs a context.
void setGpuVertexLayout();

// A stretch of a mesh's index buffer: consecutive triangles in their original order.
struct GpuIndexRun {
  GLsizei firstIndex = 0, indexCount = 0;
  math::Vec3 center;  // Object-space bounding sphere of its triangles.
  float radius = 0;
};

// A mesh's buffers and what culling needs about it.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;   // Vertex array, vertex buffer, index buffer.
  size_t vboBytes = 0, eboBytes = 0;  // Allocated sizes, so streamed meshes reuse storage.
  GLsizei indexCount = 0;             // Indices uploaded (three per triangle).
  size_t vertexCount = 0;             // Mesh::positions.size() of the copy.
  size_t meshIndexCount = 0;          // Mesh::indices.size() of the copy (before any are left out).
  uint64_t version = 0;               // Mesh::version these buffers hold.
  math::Vec3 center;                  // Object-space bounding sphere.
  float radius = 0;
  bool flatNormals = false;  // Every triangle has one normal at all three corners (box faces,
                             // flat ground), so its lighting is the same over all its pixels.
  bool whiteColors = false;  // Every vertex colour is opaque white (or the mesh has none).
  // Big static meshes (a whole track's road or barriers) and big streamed ones changed in
  // place (the tyre marks) in runs of RunTriangles triangles, so that a view draws only the
  // runs it can see; empty: the mesh is drawn whole.
  std::vector<GpuIndexRun> runs;
  static constexpr size_t RunTriangles = 256;
};

class GpuCache {
 public:
  // `anisotropy` > 1 turns on anisotropic filtering of mipmapped textures at that level, when
  // the driver offers it.
  explicit GpuCache(float anisotropy);
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  // GL name of `t`, uploaded or refreshed as needed (null: a white pixel).
  GLuint texture(Texture* t);
  // True when every pixel of `t` (null: the white pixel) is opaque white, which samples to
  // exactly 1 with any filter; uploads `t` as texture() does.
  bool isWhite(Texture* t);
  // GL name of `c` as a cube texture, uploaded as needed (null: black faces).
  GLuint cubemap(Cubemap* c);
  // GL name of the cube texture that renders go into: sized `size`, CPU faces not uploaded.
  GLuint cubemapTarget(Cubemap& c, int size);
  // Buffers of `m`, uploaded or refreshed as needed: only the vertices of `m.changed` when the
  // copy is recent enough for them (the range is then emptied), else the whole mesh.
  const GpuMesh& mesh(Mesh& m);
  // Deletes the GL objects of handles dropped since the last call.
  void collectGarbage();
  // The context is gone: from now on nothing is deleted (the context took everything with it).
  void contextLost() { contextAlive_ = false; }

 private:
  struct Graveyard {
    std::mutex lock;
    std::vector<GLuint> textures, buffers, arrays;
  };
  struct TextureHandle;
  struct MeshHandle;
  GLuint uploadCube(Cubemap& c, bool withFaces, int size);
  // Splits the triangles `indices` (all naming vertices of `positions`) into the runs of `g`
  // with their bounds, when there are more than one run's worth.
  static void addRuns(GpuMesh& g, const std::vector<uint32_t>& indices,
                      const std::vector<math::Vec3>& positions);
  // Re-uploads vertices [first, end) of `m` into `g` and grows its bounding sphere around them.
  void updateVertices(GpuMesh& g, const Mesh& m, size_t first, size_t end);

  std::shared_ptr<Graveyard> graveyard_ = std::make_shared<Graveyard>();
  float anisotropy_ = 0;
  bool contextAlive_ = true;
  std::shared_ptr<Texture> white_;
  std::shared_ptr<Cubemap> black_;
};
