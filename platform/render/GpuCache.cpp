#include "platform/render/GpuCache.hpp"

#include <algorithm>
#include <cstddef>

#include "platform/core/Assets.hpp"
#include "platform/core/log.hpp"

struct GpuCache::TextureHandle {
  std::weak_ptr<Graveyard> owner;
  GLuint name = 0;
  uint64_t version = 0;
  int size = 0;        // Face size of cube textures.
  bool white = false;  // The uploaded picture is all opaque white.
  ~TextureHandle() {
    if (auto g = owner.lock()) {
      std::lock_guard<std::mutex> hold(g->lock);
      g->textures.push_back(name);
    }
  }
};

struct GpuCache::MeshHandle {
  std::weak_ptr<Graveyard> owner;
  GpuMesh gpu;
  ~MeshHandle() {
    if (auto g = owner.lock()) {
      std::lock_guard<std::mutex> hold(g->lock);
      g->buffers.push_back(gpu.vbo);
      g->buffers.push_back(gpu.ebo);
      g->arrays.push_back(gpu.vao);
    }
  }
};

namespace {

// The handle in `gpu` if this cache made it; null when empty or made by an earlier context.
template <class Handle, class Graveyard>
Handle* ownHandle(const std::shared_ptr<void>& gpu, const std::shared_ptr<Graveyard>& graveyard) {
  auto* h = static_cast<Handle*>(gpu.get());
  return h && h->owner.lock() == graveyard ? h : nullptr;
}

uint8_t channel(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Vertex i of `m` as the shaders read it, with normal `nn`.
GpuVertex gpuVertex(const Mesh& m, size_t i, math::Vec3 nn) {
  const size_t n = m.positions.size();
  GpuVertex v;
  const math::Vec3 p = m.positions[i];
  v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
  v.normal[0] = nn.x, v.normal[1] = nn.y, v.normal[2] = nn.z;
  const bool hasUvs = m.uvs.size() == n;
  v.uv[0] = hasUvs ? m.uvs[i].x : 0.0f;
  v.uv[1] = hasUvs ? m.uvs[i].y : 0.0f;
  const math::Color c = m.colors.size() == n ? m.colors[i] : math::Color::white();
  v.color[0] = channel(c.r), v.color[1] = channel(c.g), v.color[2] = channel(c.b);
  v.color[3] = channel(c.a);
  return v;
}

}  // namespace

GpuCache::GpuCache(float anisotropy) : anisotropy_(anisotropy) {
  white_ = Texture::solid(1, 1, math::Color::white());
  white_->name = "white";
  white_->mipmaps = false;
  black_ = std::make_shared<Cubemap>();
  black_->name = "black";
  black_->size = 1;
  for (auto& f : black_->faces) f = {0, 0, 0, 255};
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  if (anisotropy_ > 1 && !epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") &&
      !epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
    anisotropy_ = 0;
}

GpuCache::~GpuCache() {
  white_.reset();
  black_.reset();
  if (contextAlive_) collectGarbage();
}

GLuint GpuCache::texture(Texture* t) {
  if (!t) t = white_.get();
  if (!t->undecodedFile.empty()) {
    // A picture loaded by size only: read now; one that cannot be read shows as magenta.
    try {
      t->decodePixels();
    } catch (const ContentError& e) {
      logError("renderer", e.what());
    }
  }
  auto* h = ownHandle<TextureHandle>(t->gpu, graveyard_);
  if (!h) {
    auto handle = std::make_shared<TextureHandle>();
    handle->owner = graveyard_;
    glGenTextures(1, &handle->name);
    h = handle.get();
    t->gpu = handle;
  }
  if (h->version == t->version) return h->name;
  h->version = t->version;
  glBindTexture(GL_TEXTURE_2D, h->name);
  const size_t rowBytes = static_cast<size_t>(std::max(t->width, 0)) * 4;
  const bool valid = t->width > 0 && t->height > 0 && t->pixels.size() == rowBytes * t->height;
  if (valid) {
    // Pictures keep their top row first; GL wants the bottom row first so that v = 0 is the
    // bottom edge, as mesh UVs have it.
    std::vector<uint8_t> flipped(t->pixels.size());
    for (int y = 0; y < t->height; ++y)
      std::copy_n(&t->pixels[(t->height - 1 - y) * rowBytes], rowBytes, &flipped[y * rowBytes]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    h->white = std::all_of(t->pixels.begin(), t->pixels.end(), [](uint8_t b) { return b == 255; });
  } else {
    h->white = false;
    // A broken picture shows as magenta instead of stopping the game.
    const uint8_t magenta[4] = {255, 0, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
  }
  const bool mips = t->mipmaps && valid;
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  const GLint minFilter = t->smooth ? (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                                    : (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->smooth ? GL_LINEAR : GL_NEAREST);
  const GLint wrap = t->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (mips && anisotropy_ > 1)
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy_);
  return h->name;
}

bool GpuCache::isWhite(Texture* t) {
  texture(t);
  return static_cast<TextureHandle*>((t ? t : white_.get())->gpu.get())->white;
}

GLuint GpuCache::uploadCube(Cubemap& c, bool withFaces, int size) {
  auto* h = ownHandle<TextureHandle>(c.gpu, graveyard_);
  if (!h) {
    auto handle = std::make_shared<TextureHandle>();
    handle->owner = graveyard_;
    glGenTextures(1, &handle->name);
    h = handle.get();
    c.gpu = handle;
  }
  glBindTexture(GL_TEXTURE_CUBE_MAP, h->name);
  const size_t bytes = static_cast<size_t>(size) * size * 4;
  for (int i = 0; i < 6; ++i) {
    // Faces keep their top row first, which is what GL's cube face orientation expects.
    const bool have = withFaces && c.faces[i].size() == bytes;
    std::vector<uint8_t> blank;
    if (withFaces && !have) blank.assign(bytes, 0);
    const void* data = have ? c.faces[i].data() : (withFaces ? blank.data() : nullptr);
    glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGBA8, size, size, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, data);
  }
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
  h->version = c.version;
  h->size = size;
  return h->name;
}

GLuint GpuCache::cubemap(Cubemap* c) {
  if (!c) c = black_.get();
  auto* h = ownHandle<TextureHandle>(c->gpu, graveyard_);
  if (h && h->version == c->version) return h->name;
  return uploadCube(*c, true, std::max(c->size, 1));
}

GLuint GpuCache::cubemapTarget(Cubemap& c, int size) {
  size = std::max(size, 1);
  c.size = size;
  auto* h = ownHandle<TextureHandle>(c.gpu, graveyard_);
  if (h && h->size == size) {
    h->version = c.version;
    return h->name;
  }
  return uploadCube(c, false, size);
}

namespace {

// Normals for meshes that have none, without touching the mesh (its version must not move).
std::vector<math::Vec3> computedNormals(const Mesh& m) {
  Mesh copy;
  copy.positions = m.positions;
  copy.indices = m.indices;
  copy.recalculateNormals();
  return std::move(copy.normals);
}

}  // namespace

const GpuMesh& GpuCache::mesh(Mesh& m) {
  auto* h = ownHandle<MeshHandle>(m.gpu, graveyard_);
  if (!h) {
    auto handle = std::make_shared<MeshHandle>();
    handle->owner = graveyard_;
    GpuMesh& g = handle->gpu;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    setGpuVertexLayout();
    glBindVertexArray(0);
    h = handle.get();
    m.gpu = handle;
  }
  GpuMesh& g = h->gpu;
  if (g.version == m.version) return g;
  const size_t n = m.positions.size();
  const Mesh::VertexChange run = m.changed;
  const bool inPlace = m.dynamic && g.version != 0 && run.to == m.version &&
                       g.version >= run.from && run.first < run.end && run.end <= n &&
                       g.vertexCount == n && g.meshIndexCount == m.indices.size() &&
                       m.normals.size() == n;
  g.version = m.version;
  m.changed = {m.version, m.version, 0, 0};
  if (inPlace) {
    // Changed vertices are not looked at again: the mesh takes the full shaders.
    g.flatNormals = g.whiteColors = false;
    updateVertices(g, m, run.first, run.end);
    // A mesh changed in place keeps its triangles (a ring of tyre marks along the track): it
    // is drawn in runs like a static one, their bounds made again from the moved vertices.
    // Its indices are the uploaded ones when none were left out.
    if (static_cast<size_t>(g.indexCount) == m.indices.size()) {
      g.runs.clear();
      addRuns(g, m.indices, m.positions);
    }
    return g;
  }

  const bool hasNormals = m.normals.size() == n;
  std::vector<math::Vec3> normals = hasNormals ? std::vector<math::Vec3>{} : computedNormals(m);
  std::vector<GpuVertex> vertices(n);
  for (size_t i = 0; i < n; ++i)
    vertices[i] = gpuVertex(m, i, hasNormals ? m.normals[i] : normals[i]);
  // Triangles naming vertices that do not exist are left out rather than read past the end.
  std::vector<uint32_t> indices;
  indices.reserve(m.indices.size());
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
    if (m.indices[t] < n && m.indices[t + 1] < n && m.indices[t + 2] < n)
      indices.insert(indices.end(), {m.indices[t], m.indices[t + 1], m.indices[t + 2]});

  const GLenum usage = m.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  auto fill = [&](GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity || !m.dynamic) {
      // Streamed meshes grow with room to spare so the next rebuilds reuse the storage.
      capacity = m.dynamic ? bytes + bytes / 2 : bytes;
      glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, usage);
    }
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  };
  glBindVertexArray(g.vao);
  fill(GL_ARRAY_BUFFER, g.vbo, g.vboBytes, vertices.data(), vertices.size() * sizeof(GpuVertex));
  fill(GL_ELEMENT_ARRAY_BUFFER, g.ebo, g.eboBytes, indices.data(),
       indices.size() * sizeof(uint32_t));
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(indices.size());
  g.whiteColors = std::all_of(vertices.begin(), vertices.end(), [](const GpuVertex& v) {
    return v.color[0] == 255 && v.color[1] == 255 && v.color[2] == 255 && v.color[3] == 255;
  });
  g.flatNormals = !indices.empty();
  for (size_t t = 0; g.flatNormals && t < indices.size(); t += 3) {
    const float* a = vertices[indices[t]].normal;
    for (size_t corner : {t + 1, t + 2})
      if (!std::equal(a, a + 3, vertices[indices[corner]].normal)) g.flatNormals = false;
  }
  g.vertexCount = n;
  g.meshIndexCount = m.indices.size();

  math::Vec3 lo, hi;
  m.bounds(lo, hi);
  g.center = (lo + hi) * 0.5f;
  g.radius = (hi - lo).length() * 0.5f;

  // A streamed mesh rebuilt whole is drawn whole: its runs would have to be made every time.
  g.runs.clear();
  if (!m.dynamic) addRuns(g, indices, m.positions);
  return g;
}

void GpuCache::addRuns(GpuMesh& g, const std::vector<uint32_t>& indices,
                       const std::vector<math::Vec3>& positions) {
  // Runs keep the triangles' order, so drawing the visible ones draws the same pixels.
  const size_t runIndices = GpuMesh::RunTriangles * 3;
  if (indices.size() <= runIndices) return;
  for (size_t first = 0; first < indices.size(); first += runIndices) {
    const size_t end = std::min(first + runIndices, indices.size());
    math::Vec3 a = positions[indices[first]], b = a;
    for (size_t i = first; i < end; ++i) {
      const math::Vec3 p = positions[indices[i]];
      a = {std::min(a.x, p.x), std::min(a.y, p.y), std::min(a.z, p.z)};
      b = {std::max(b.x, p.x), std::max(b.y, p.y), std::max(b.z, p.z)};
    }
    g.runs.push_back({static_cast<GLsizei>(first), static_cast<GLsizei>(end - first),
                      (a + b) * 0.5f, (b - a).length() * 0.5f});
  }
}

void GpuCache::updateVertices(GpuMesh& g, const Mesh& m, size_t first, size_t end) {
  std::vector<GpuVertex> vertices(end - first);
  math::Vec3 lo = m.positions[first], hi = lo;
  for (size_t i = first; i < end; ++i) {
    vertices[i - first] = gpuVertex(m, i, m.normals[i]);
    const math::Vec3 p = m.positions[i];
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(GpuVertex)),
                  static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data());
  // The bounding sphere only grows (culling stays safe): the smallest one around the old
  // sphere and the sphere around the changed vertices.
  const math::Vec3 c2 = (lo + hi) * 0.5f;
  const float r2 = (hi - lo).length() * 0.5f;
  const math::Vec3 d = c2 - g.center;
  const float dist = d.length();
  if (dist + r2 <= g.radius) return;
  if (dist + g.radius <= r2) {
    g.center = c2;
    g.radius = r2;
    return;
  }
  const float radius = (dist + g.radius + r2) * 0.5f;
  g.center = g.center + d * ((radius - g.radius) / dist);
  g.radius = radius;
}

void GpuCache::collectGarbage() {
  std::vector<GLuint> textures, buffers, arrays;
  {
    std::lock_guard<std::mutex> hold(graveyard_->lock);
    textures.swap(graveyard_->textures);
    buffers.swap(graveyard_->buffers);
    arrays.swap(graveyard_->arrays);
  }
  if (!contextAlive_) return;
  if (!textures.empty()) glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
  if (!buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
  if (!arrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(arrays.size()), arrays.data());
}

void setGpuVertexLayout() {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, color)));
}
