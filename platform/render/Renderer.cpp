#include "platform/render/Renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/core/log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/DebugLinePass.hpp"
#include "platform/render/FaceCache.hpp"
#include "platform/render/FrameTimeOverlay.hpp"
#include "platform/render/GpuCache.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/OverlayPass.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/render/ParticlePass.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/render/ShaderCatalog.hpp"
#include "platform/render/ShaderProgram.hpp"
#include "platform/render/render_scale.hpp"
#include "platform/render/renderer_internal.hpp"

namespace {

// True when one of the material's cubemap properties is `cubemap`.
bool samples(const Material& m, const Cubemap& cubemap) {
  for (const ShaderProperty& p : m.shaderInfo().properties)
    if (p.kind == ShaderPropertyKind::Cubemap && m.getCubemap(p.name).get() == &cubemap)
      return true;
  return false;
}

// Plane n.p + d >= 0 inside; six of them from a clip matrix (rows combined, GL depth range).
struct Frustum {
  float planes[6][4];
  explicit Frustum(const math::Mat4& m) {
    for (int i = 0; i < 3; ++i)
      for (int sign = 0; sign < 2; ++sign) {
        float* p = planes[i * 2 + sign];
        const float s = sign ? -1.0f : 1.0f;
        for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + s * m.at(i, c);
      }
  }
  bool sphereOutside(math::Vec3 c, float r) const {
    for (const auto& p : planes) {
      const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r * len) return true;
    }
    return false;
  }
};

// Upper 3x3 of the inverse transpose: normals stay perpendicular under non-uniform scale.
void normalMatrix(const math::Mat4& model, float out[9]) {
  const math::Mat4 inv = model.inverse();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.at(c, r);
}

float maxAbsScale(math::Vec3 s) {
  return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

// What the frame-time view breaks a frame's drawing into.
enum class TimedPass { Opaque, Transparent, Overlay, Reflections };
constexpr int TimedPassCount = 4;

// Time each pass of a frame takes to draw, CPU and GPU together: the GPU's work is finished
// before and after each stretch of a pass (a frame draws several views). Timer queries are no
// use here: software rasterisers run them per screen tile, and OpenGL ES 3.0 has none. The
// finishing costs a little itself, so passes are timed only while the frame-time view is up.
// Stretches do not nest: one inside another (the views of a cubemap render) counts as the
// outer one.
class PassTimer {
 public:
  using Clock = std::chrono::steady_clock;
  // Starts timing `pass` unless off or another stretch is being timed; true when it started.
  bool begin(TimedPass pass) {
    if (!enabled || open_) return false;
    glFinish();
    pass_ = pass;
    start_ = Clock::now();
    open_ = true;
    return true;
  }
  // Ends the stretch that begin() started (call only when it returned true).
  void end() {
    glFinish();
    current_[static_cast<int>(pass_)] +=
        std::chrono::duration<float, std::milli>(Clock::now() - start_).count();
    open_ = false;
  }
  // Ends the frame; its times become last().
  void finish() {
    last_ = current_;
    current_ = {};
  }
  // Milliseconds per pass (TimedPass order) of the frame before the last finish().
  const std::array<float, TimedPassCount>& last() const { return last_; }
  bool enabled = false;  // Time the passes (the frame-time view is up).

 private:
  std::array<float, TimedPassCount> current_{}, last_{};
  TimedPass pass_ = TimedPass::Opaque;
  Clock::time_point start_;
  bool open_ = false;
};

// Times one pass for as long as it lives.
class TimedStretch {
 public:
  TimedStretch(PassTimer& timer, TimedPass pass) : timer_(timer), started_(timer.begin(pass)) {}
  ~TimedStretch() {
    if (started_) timer_.end();
  }
  TimedStretch(const TimedStretch&) = delete;
  TimedStretch& operator=(const TimedStretch&) = delete;

 private:
  PassTimer& timer_;
  bool started_;
};

// What one pass draws from: the scene's components, gathered once per render.
struct SceneContents {
  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> meshes;
  std::vector<ParticleEmitter*> emitters;
  Light* light = nullptr;
  RenderSettings* settings = nullptr;
};

struct DrawItem {
  int queue = 2000;
  int shader = 0;  // Index in the shader catalogue.
  Material* material = nullptr;
  MeshRenderer* renderer = nullptr;
  ParticleEmitter* emitter = nullptr;
  const GpuMesh* gpu = nullptr;
  math::Mat4 model;
  unsigned variant = 0;  // shader_variant bits of the program that draws it.
  // Index ranges (first, count) of a mesh drawn in runs: the visible runs, neighbours merged.
  std::vector<std::pair<GLsizei, GLsizei>> ranges;
  float distance = 0;    // From the eye, for back-to-front order.
  int materialRank = 0;  // Order of the material's first use in the scene, for sorting.
  int slot = 0;          // Index of the material in the renderer's list.
  int part = 0;          // 1: the runs before the fog of a mesh drawn in two parts.
};

bool seesLayer(uint32_t mask, int layer) {
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

}  // namespace

struct Renderer::Impl {
  Engine& engine;
  GpuCache cache;
  // Parallel to ShaderCatalog::all(), one slot per variant: the full shader (variant 0) is
  // compiled up front, the others on their first draw.
  std::vector<std::array<std::unique_ptr<ShaderProgram>, shader_variant::Count>> programs;
  bool glsles = false;
  bool variants = true;
  bool keepStill = true;  // Cubemap faces keep their still surfaces (RendererOptions).
  ParticlePass particles;
  OverlayPass overlay;
  DebugLinePass debugLines;
  std::vector<std::string> errors;
  bool alive = true;
  bool showFrameTime = false, showDebugLines = false;
  RenderStats stats;
  FrameTimeOverlay frameTimes;
  PassTimer passTimer;
  std::chrono::steady_clock::time_point lastFrame{};
  bool haveLastFrame = false;

  GLuint cubeFbo = 0, cubeDepth = 0;
  int cubeDepthSize = 0;

  // The kept pictures of a cubemap's faces (FaceCache): colour and depth of each face in a
  // layer of two six-layer array textures, attached to a framebuffer of their own.
  struct KeptFaces {
    GLuint fbo = 0, color = 0, depth = 0;
    int size = 0;
    std::array<FaceCache, 6> faces;
    uint64_t lastFrame = 0;  // Frame of its latest render.
  };
  std::map<const Cubemap*, KeptFaces> keptFaces;
  int pendingKeptDraws = 0;  // Kept draws of the cubemap renders since the last render().

  float renderScale = 1;
  // The cameras' target below render scale 1, made on first use and remade when its size changes.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  render::PixelSize sceneSize;

  // Per-pass bookkeeping of what the GL state already holds.
  uint64_t passNumber = 0;
  // Pass in which each program (shader * shader_variant::Count + variant) last got its view
  // uniforms.
  std::vector<uint64_t> programPass;
  int boundProgram = -1;  // Same numbering; -1 none.
  Material* boundMaterial = nullptr;

  Impl(Engine& e, RendererOptions o)
      : engine(e),
        cache(anisotropyLevel(o)),
        programs(compileCatalog(o.glsles)),
        glsles(o.glsles),
        variants(o.shaderVariants),
        keepStill(o.keepStillReflections),
        overlay(o.glsles),
        debugLines(o.glsles) {
    renderScale = render::clampRenderScale(o.renderScale);
    programPass.assign(programs.size() * shader_variant::Count, 0);
    for (const auto& p : programs)
      if (!p[0]->ok()) errors.push_back(p[0]->error());
    for (const ShaderProgram* p : {&overlay.program(), &debugLines.program()})
      if (!p->ok()) errors.push_back(p->error());
    for (const auto& error : errors) logError("renderer", error);
  }

  static float anisotropyLevel(const RendererOptions& o) {
    if (const char* env = std::getenv("RACER_ANISOTROPY")) return std::strtof(env, nullptr);
    return o.anisotropy;
  }

  static std::vector<std::array<std::unique_ptr<ShaderProgram>, shader_variant::Count>>
  compileCatalog(bool glsles) {
    std::vector<std::array<std::unique_ptr<ShaderProgram>, shader_variant::Count>> out;
    for (const auto& s : ShaderCatalog::all()) {
      out.emplace_back();
      out.back()[0] =
          std::make_unique<ShaderProgram>(s.name, s.vertexSource, s.fragmentSource, glsles);
    }
    return out;
  }

  // The program of `shader` in `variant`, compiled on first use; the full shader when the
  // variant does not build (its error is logged once).
  ShaderProgram& program(int shader, unsigned variant) {
    auto& slots = programs[shader];
    auto& slot = slots[variant];
    if (!slot) {
      const ShaderInfo& info = ShaderCatalog::all()[shader];
      slot = std::make_unique<ShaderProgram>(
          info.name + " variant " + std::to_string(variant),
          ShaderCatalog::variantBody(info.vertexSource, variant),
          ShaderCatalog::variantBody(info.fragmentSource, variant), glsles);
      if (!slot->ok()) {
        errors.push_back(slot->error());
        logError("renderer", slot->error());
      }
    }
    return slot->ok() ? *slot : *slots[0];
  }
  // Variant bits for drawing `mesh` with `material` where fog is `fogOn` (false also when the
  // draw lies all before the fog starts).
  unsigned variantFor(const Material& material, const GpuMesh& mesh, bool fogOn) {
    if (!variants) return 0;
    const ShaderInfo& info = material.shaderInfo();
    unsigned v = fogOn ? 0 : shader_variant::NoFog;
    if (info.lit && mesh.flatNormals) v |= shader_variant::FlatLighting;
    if (mesh.whiteColors) v |= shader_variant::WhiteVertexColor;
    if (info.property("_MainTex") && cache.isWhite(material.getTexture("_MainTex").get()))
      v |= shader_variant::WhiteMainTex;
    return v;
  }

  void destroyCubeTarget();
  void destroyKeptFaces(KeptFaces& k);
  // The kept pictures of `cubemap` at `size`, made or remade as needed; null when they are
  // off or the driver cannot render into them. Drops those no render used for a while.
  KeptFaces* keptFacesFor(const Cubemap& cubemap, int size);
  // Copies colour and depth of `face` from the bound cube framebuffer into its kept picture
  // (`keep`), or back; leaves the cube framebuffer bound.
  void copyKeptFace(const KeptFaces& k, int face, bool keep);
  // What FaceCache compares of an opaque draw, and of a face's view.
  FaceDraw faceDraw(const DrawItem& item);
  std::vector<uint32_t> facePrint(const SceneContents& scene, const View& view,
                                  math::Color clearColor, int size) const;
  void destroySceneTarget();
  // Binds the cameras' offscreen target of `size`, making it when needed; false (and the
  // window's framebuffer left bound) when the driver cannot render into it.
  bool bindSceneTarget(render::PixelSize size);
  void drawCameras(const SceneContents& scene, int width, int height, View& first,
                   const View*& firstView);
  SceneContents gather() const;
  void drawView(const SceneContents& scene, const View& view);
  // What `view` draws: opaque draws grouped for speed, blended ones back to front.
  void collectDraws(const SceneContents& scene, const View& view, std::vector<DrawItem>& opaque,
                    std::vector<DrawItem>& transparent);
  // The GL state every view starts with (depth test, winding) and forgets what was bound.
  void beginView(const View& view);
  // Draws `opaque` in order; with `only`, just those whose flag equals `keptOnes`.
  void drawOpaque(const std::vector<DrawItem>& opaque, const SceneContents& scene, const View& view,
                  const std::vector<bool>* only = nullptr, bool keptOnes = false);
  void drawTransparent(const std::vector<DrawItem>& transparent, const SceneContents& scene,
                       const View& view);
  // Puts back the state other passes expect (depth writes on, no blending, clockwise fronts).
  void endView();
  void drawItem(const DrawItem& item, const SceneContents& scene, const View& view);
  void bindMaterial(ShaderProgram& p, int shaderIndex, Material& m);
  void setViewUniforms(ShaderProgram& p, int programIndex, const SceneContents& scene,
                       const View& view);
};

void Renderer::Impl::destroyCubeTarget() {
  if (cubeFbo) glDeleteFramebuffers(1, &cubeFbo);
  if (cubeDepth) glDeleteRenderbuffers(1, &cubeDepth);
}

void Renderer::Impl::destroyKeptFaces(KeptFaces& k) {
  if (k.fbo) glDeleteFramebuffers(1, &k.fbo);
  if (k.color) glDeleteTextures(1, &k.color);
  if (k.depth) glDeleteTextures(1, &k.depth);
  k.fbo = k.color = k.depth = 0;
  k.size = 0;
  for (FaceCache& f : k.faces) f.forget();
}

Renderer::Impl::KeptFaces* Renderer::Impl::keptFacesFor(const Cubemap& cubemap, int size) {
  if (!keepStill) return nullptr;
  // A cubemap that no render used for ten seconds (its scene is gone) gives its memory back.
  const uint64_t frame = engine.time.frameCount;
  for (auto it = keptFaces.begin(); it != keptFaces.end();) {
    if (it->first != &cubemap && it->second.lastFrame + 600 < frame) {
      destroyKeptFaces(it->second);
      it = keptFaces.erase(it);
    } else {
      ++it;
    }
  }
  KeptFaces& k = keptFaces[&cubemap];
  k.lastFrame = frame;
  if (k.size == size) return &k;
  destroyKeptFaces(k);
  glGenFramebuffers(1, &k.fbo);
  glGenTextures(1, &k.color);
  glGenTextures(1, &k.depth);
  const std::pair<GLuint, std::array<GLenum, 3>> layers[] = {
      {k.color, {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE}},
      {k.depth, {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT}}};
  for (const auto& [name, format] : layers) {
    glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, static_cast<GLint>(format[0]), size, size, 6, 0, format[1],
                 format[2], nullptr);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, k.fbo);
  glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, k.color, 0, 0);
  glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, k.depth, 0, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  k.size = size;
  if (complete) return &k;
  logError("renderer", "cannot keep the still part of " + std::to_string(size) +
                           " pixel reflections; every render draws all of it");
  destroyKeptFaces(k);
  keptFaces.erase(&cubemap);
  keepStill = false;
  return nullptr;
}

void Renderer::Impl::copyKeptFace(const KeptFaces& k, int face, bool keep) {
  glBindFramebuffer(GL_FRAMEBUFFER, k.fbo);
  glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, k.color, 0, face);
  glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, k.depth, 0, face);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, keep ? cubeFbo : k.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keep ? k.fbo : cubeFbo);
  glBlitFramebuffer(0, 0, k.size, k.size, 0, 0, k.size, k.size,
                    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, cubeFbo);
}

namespace {

// Words of a FaceCache print: numbers bit for bit, addresses in two words.
struct Print {
  std::vector<uint32_t> words;
  void number(float v) {
    uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    words.push_back(u);
  }
  void numbers(const float* v, int n) {
    for (int i = 0; i < n; ++i) number(v[i]);
  }
  void color(math::Color c) { number(c.r), number(c.g), number(c.b), number(c.a); }
  void vec(math::Vec3 v) { number(v.x), number(v.y), number(v.z); }
  void word(uint64_t v) {
    words.push_back(static_cast<uint32_t>(v));
    words.push_back(static_cast<uint32_t>(v >> 32));
  }
  void address(const void* p) { word(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
};

}  // namespace

FaceDraw Renderer::Impl::faceDraw(const DrawItem& item) {
  FaceDraw d;
  d.renderer = item.renderer;
  d.slot = item.slot;
  d.part = item.part;
  Print p;
  p.word(static_cast<uint64_t>(item.shader) << 32 | item.variant);
  p.word(static_cast<uint64_t>(static_cast<uint32_t>(item.queue)));
  p.address(item.material);
  const Mesh* mesh = item.renderer ? item.renderer->mesh().get() : nullptr;
  p.address(mesh);
  p.word(mesh ? mesh->version : 0);
  p.word(static_cast<uint64_t>(item.gpu->vao) << 32 | static_cast<uint32_t>(item.gpu->indexCount));
  p.numbers(item.model.m, 16);
  for (const auto& [first, count] : item.ranges)
    p.word(static_cast<uint64_t>(first) << 32 | static_cast<uint32_t>(count));
  // What bindMaterial hands the shader.
  const Material& m = *item.material;
  for (const ShaderProperty& prop : m.shaderInfo().properties) {
    switch (prop.kind) {
      case ShaderPropertyKind::Color:
        p.color(m.getColor(prop.name));
        break;
      case ShaderPropertyKind::Float:
        p.number(m.getFloat(prop.name));
        break;
      case ShaderPropertyKind::Texture: {
        const auto t = m.getTexture(prop.name);
        p.address(t.get());
        p.word(t ? t->version : 0);
        const math::Vec2 sc = m.getTextureScale(prop.name), o = m.getTextureOffset(prop.name);
        p.number(sc.x), p.number(sc.y), p.number(o.x), p.number(o.y);
        break;
      }
      case ShaderPropertyKind::Cubemap:
        // A live reflection's faces change without a new version.
        d.keepable = false;
        break;
    }
  }
  d.print = std::move(p.words);
  return d;
}

std::vector<uint32_t> Renderer::Impl::facePrint(const SceneContents& scene, const View& view,
                                                math::Color clearColor, int size) const {
  Print p;
  p.numbers(view.viewProj.m, 16);
  p.vec(view.eye);
  p.word(static_cast<uint64_t>(view.cullingMask) << 32 | static_cast<uint32_t>(size));
  p.color(clearColor);
  // The view uniforms (setViewUniforms).
  const RenderSettings defaults;
  const RenderSettings& rs = scene.settings ? *scene.settings : defaults;
  p.color(rs.ambientLight);
  p.color(rs.fogColor);
  p.word(rs.fog ? 1 : 0);
  p.number(rs.fogStartDistance), p.number(rs.fogEndDistance);
  if (scene.light) {
    p.vec(scene.light->direction());
    p.color(scene.light->color);
    p.number(scene.light->intensity);
  }
  return std::move(p.words);
}

void Renderer::Impl::destroySceneTarget() {
  if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
  if (sceneColor) glDeleteTextures(1, &sceneColor);
  if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
  sceneFbo = sceneColor = sceneDepth = 0;
  sceneSize = {};
}

bool Renderer::Impl::bindSceneTarget(render::PixelSize size) {
  if (sceneFbo && sceneSize == size) {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    return true;
  }
  destroySceneTarget();
  glGenFramebuffers(1, &sceneFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glGenTextures(1, &sceneColor);
  glBindTexture(GL_TEXTURE_2D, sceneColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width, size.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
  glGenRenderbuffers(1, &sceneDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.width, size.height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  sceneSize = size;
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
  logError("renderer", "cannot render the cameras into a " + std::to_string(size.width) + "x" +
                           std::to_string(size.height) + " target; drawing at full size");
  destroySceneTarget();
  renderScale = 1;
  return false;
}

SceneContents Renderer::Impl::gather() const {
  SceneContents s;
  engine.forEachObject([&](SceneObject& o) {
    if (!o.activeInTree()) return true;
    for (const auto& c : o.components()) {
      if (!c->enabled()) continue;
      Component* p = c.get();
      if (auto* r = dynamic_cast<MeshRenderer*>(p)) {
        s.meshes.push_back(r);
      } else if (auto* e = dynamic_cast<ParticleEmitter*>(p)) {
        s.emitters.push_back(e);
      } else if (auto* cam = dynamic_cast<Camera*>(p)) {
        s.cameras.push_back(cam);
      } else if (auto* l = dynamic_cast<Light*>(p)) {
        if (!s.light) s.light = l;
      } else if (auto* rs = dynamic_cast<RenderSettings*>(p)) {
        if (!s.settings) s.settings = rs;
      }
    }
    return true;
  });
  std::stable_sort(s.cameras.begin(), s.cameras.end(),
                   [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return s;
}

void Renderer::Impl::setViewUniforms(ShaderProgram& p, int programIndex, const SceneContents& scene,
                                     const View& view) {
  if (programPass[programIndex] == passNumber) return;
  programPass[programIndex] = passNumber;
  glUniformMatrix4fv(p.uniform("u_viewProj"), 1, GL_FALSE, view.viewProj.m);
  glUniform3f(p.uniform("u_cameraPos"), view.eye.x, view.eye.y, view.eye.z);
  const RenderSettings defaults;
  const RenderSettings& rs = scene.settings ? *scene.settings : defaults;
  glUniform3f(p.uniform("u_ambient"), rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
  glUniform3f(p.uniform("u_fogColor"), rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
  if (rs.fog)
    glUniform2f(p.uniform("u_fogRange"), rs.fogStartDistance, rs.fogEndDistance);
  else
    glUniform2f(p.uniform("u_fogRange"), 0, 0);
  if (scene.light) {
    const math::Vec3 d = scene.light->direction();
    const math::Color c = scene.light->color;
    const float k = scene.light->intensity;
    glUniform3f(p.uniform("u_lightDir"), d.x, d.y, d.z);
    glUniform3f(p.uniform("u_lightColor"), c.r * k, c.g * k, c.b * k);
  } else {
    glUniform3f(p.uniform("u_lightDir"), 0, -1, 0);
    glUniform3f(p.uniform("u_lightColor"), 0, 0, 0);
  }
}

void Renderer::Impl::bindMaterial(ShaderProgram& p, int shaderIndex, Material& m) {
  const ShaderInfo& info = ShaderCatalog::all()[shaderIndex];
  int unit = 0;
  for (const ShaderProperty& prop : info.properties) {
    switch (prop.kind) {
      case ShaderPropertyKind::Color: {
        const math::Color c = m.getColor(prop.name);
        glUniform4f(p.uniform(prop.name), c.r, c.g, c.b, c.a);
        break;
      }
      case ShaderPropertyKind::Float:
        glUniform1f(p.uniform(prop.name), m.getFloat(prop.name));
        break;
      case ShaderPropertyKind::Texture: {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, cache.texture(m.getTexture(prop.name).get()));
        glUniform1i(p.uniform(prop.name), unit++);
        const math::Vec2 s = m.getTextureScale(prop.name), o = m.getTextureOffset(prop.name);
        glUniform4f(p.uniform(prop.name + "_ST"), s.x, s.y, o.x, o.y);
        break;
      }
      case ShaderPropertyKind::Cubemap:
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_CUBE_MAP, cache.cubemap(m.getCubemap(prop.name).get()));
        glUniform1i(p.uniform(prop.name), unit++);
        break;
    }
  }
  glActiveTexture(GL_TEXTURE0);
}

void Renderer::Impl::drawView(const SceneContents& scene, const View& view) {
  std::vector<DrawItem> opaque, transparent;
  collectDraws(scene, view, opaque, transparent);
  beginView(view);
  drawOpaque(opaque, scene, view);
  drawTransparent(transparent, scene, view);
  endView();
}

void Renderer::Impl::collectDraws(const SceneContents& scene, const View& view,
                                  std::vector<DrawItem>& opaque,
                                  std::vector<DrawItem>& transparent) {
  const Frustum frustum(view.viewProj);
  const auto& catalog = ShaderCatalog::all();
  // As the fragment stages decide it: an end at or before the start is no fog.
  const bool fogOn = scene.settings && scene.settings->fog &&
                     !(scene.settings->fogEndDistance <= scene.settings->fogStartDistance);

  for (MeshRenderer* r : scene.meshes) {
    SceneObject& o = r->sceneObject();
    const auto& mesh = r->mesh();
    if (!mesh || mesh->indices.empty() || !seesLayer(view.cullingMask, o.layer)) continue;
    const GpuMesh& gpu = cache.mesh(*mesh);
    const math::Mat4 model = o.localToWorld();
    const math::Vec3 center = model.transformPoint(gpu.center);
    const float radius = gpu.radius * maxAbsScale(o.worldScale());
    if (frustum.sphereOutside(center, radius)) {
      ++stats.culled;
      continue;
    }
    // Every pixel of a mesh all nearer than the fog's start is unfogged: it can skip the fog.
    // The margin covers the rounding of the per-pixel distance.
    const float fogStart = fogOn ? scene.settings->fogStartDistance : 0.0f;
    auto beforeFog = [&](math::Vec3 c, float r) {
      return math::distance(c, view.eye) + r + 0.5f < fogStart;
    };
    const float eyeDistance = math::distance(center, view.eye);
    const bool meshFogged = fogOn && !beforeFog(center, radius);

    // A mesh in runs draws only the runs in view, in their order; `all` has them all, `near`
    // and `far` split them by whether the fog reaches them.
    using Ranges = std::vector<std::pair<GLsizei, GLsizei>>;
    Ranges all, nearRanges, farRanges;
    auto add = [](Ranges& to, const GpuIndexRun& run) {
      if (!to.empty() && to.back().first + to.back().second == run.firstIndex)
        to.back().second += run.indexCount;
      else
        to.emplace_back(run.firstIndex, run.indexCount);
    };
    const float scale = maxAbsScale(o.worldScale());
    for (const GpuIndexRun& run : gpu.runs) {
      const math::Vec3 c = model.transformPoint(run.center);
      if (frustum.sphereOutside(c, run.radius * scale)) {
        ++stats.culledRuns;
        continue;
      }
      add(all, run);
      add(meshFogged && beforeFog(c, run.radius * scale) ? nearRanges : farRanges, run);
    }
    if (!gpu.runs.empty() && all.empty()) continue;

    const auto& materials = r->sharedMaterials();
    for (size_t slot = 0; slot < materials.size(); ++slot) {
      const auto& m = materials[slot];
      if (!m) continue;
      // A blended draw at alpha 0 leaves every pixel as it was: skip its shading.
      const ShaderInfo& info = m->shaderInfo();
      if (view.target && samples(*m, *view.target)) continue;
      if (variants && !info.alphaColor.empty() && m->getColor(info.alphaColor).a == 0) {
        ++stats.invisible;
        continue;
      }
      DrawItem item;
      item.material = m.get();
      item.shader = static_cast<int>(&m->shaderInfo() - catalog.data());
      item.queue = m->renderQueue();
      item.renderer = r;
      item.gpu = &gpu;
      item.model = model;
      item.distance = eyeDistance;
      item.slot = static_cast<int>(slot);
      auto& list = item.queue < 2500 ? opaque : transparent;
      // Opaque runs before the fog go first, without it; blended ones keep their order (the
      // blending depends on it) and the fog.
      if (info.blend == ShaderBlend::Opaque && !nearRanges.empty() && variants) {
        DrawItem nearItem = item;
        nearItem.variant = variantFor(*m, gpu, false);
        nearItem.ranges = nearRanges;
        nearItem.part = 1;
        list.push_back(nearItem);
        if (farRanges.empty()) continue;
        item.ranges = farRanges;
      } else {
        item.ranges = all;
      }
      item.variant = variantFor(*m, gpu, meshFogged);
      list.push_back(item);
    }
  }
  for (ParticleEmitter* e : scene.emitters) {
    if (e->particleCount() == 0 || !seesLayer(view.cullingMask, e->sceneObject().layer)) continue;
    math::Vec3 centroid;
    for (const Particle& p : e->particles()) centroid += p.position;
    centroid = centroid / static_cast<float>(e->particleCount());
    DrawItem item;
    item.material = &particles.materialFor(*e);
    item.shader = static_cast<int>(&item.material->shaderInfo() - catalog.data());
    item.queue = item.material->renderQueue();
    item.emitter = e;
    item.variant = fogOn || !variants ? 0 : shader_variant::NoFog;
    item.distance = math::distance(centroid, view.eye);
    transparent.push_back(item);
  }

  // Opaque draws are grouped by shader and material, which a software rasteriser switches
  // slowly, and go front to back within a material, so nearer surfaces hide the pixels behind
  // them before those are shaded. The key is what every run agrees on (names, the scene order
  // of a material's first use, distances), never addresses, so surfaces at equal depth come
  // out the same in every run.
  std::vector<const Material*> firstUses;
  for (DrawItem& item : opaque) {
    auto used = std::find(firstUses.begin(), firstUses.end(), item.material);
    item.materialRank = static_cast<int>(used - firstUses.begin());
    if (used == firstUses.end()) firstUses.push_back(item.material);
  }
  std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.shader != b.shader) return a.shader < b.shader;
    if (a.material->name != b.material->name) return a.material->name < b.material->name;
    if (a.materialRank != b.materialRank) return a.materialRank < b.materialRank;
    return a.distance < b.distance;
  });
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) {
                     if (a.queue != b.queue) return a.queue < b.queue;
                     return a.distance > b.distance;
                   });
}

void Renderer::Impl::beginView(const View& view) {
  ++passNumber;
  boundProgram = -1;
  boundMaterial = nullptr;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(view.mirrored ? GL_CCW : GL_CW);
  glCullFace(GL_BACK);
}

void Renderer::Impl::drawOpaque(const std::vector<DrawItem>& opaque, const SceneContents& scene,
                                const View& view, const std::vector<bool>* only, bool keptOnes) {
  TimedStretch timed(passTimer, TimedPass::Opaque);
  for (size_t i = 0; i < opaque.size(); ++i)
    if (!only || (*only)[i] == keptOnes) drawItem(opaque[i], scene, view);
}

void Renderer::Impl::drawTransparent(const std::vector<DrawItem>& transparent,
                                     const SceneContents& scene, const View& view) {
  TimedStretch timed(passTimer, TimedPass::Transparent);
  for (const DrawItem& item : transparent) drawItem(item, scene, view);
}

void Renderer::Impl::endView() {
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CW);
}

void Renderer::Impl::drawItem(const DrawItem& item, const SceneContents& scene, const View& view) {
  ShaderProgram& p = program(item.shader, item.variant);
  if (!p.ok()) return;
  const ShaderInfo& info = ShaderCatalog::all()[item.shader];
  const int programIndex =
      item.shader * static_cast<int>(shader_variant::Count) + static_cast<int>(item.variant);
  if (boundProgram != programIndex) {
    glUseProgram(p.id());
    boundProgram = programIndex;
    boundMaterial = nullptr;
    switch (info.blend) {
      case ShaderBlend::Opaque:
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        break;
      case ShaderBlend::AlphaBlend:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        break;
      case ShaderBlend::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        break;
    }
  }
  setViewUniforms(p, programIndex, scene, view);
  if (item.emitter) {
    // Every emitter brings its own picture, so its material is rebound each time.
    Material& m = *item.material;
    m.setMainTexture(item.emitter->texture ? item.emitter->texture
                                           : ParticleEmitter::defaultTexture());
    bindMaterial(p, item.shader, m);
    boundMaterial = nullptr;
    particles.draw(*item.emitter, view, p, stats);
    return;
  }
  if (boundMaterial != item.material) {
    bindMaterial(p, item.shader, *item.material);
    boundMaterial = item.material;
  }
  float normals[9];
  normalMatrix(item.model, normals);
  glUniformMatrix4fv(p.uniform("u_model"), 1, GL_FALSE, item.model.m);
  glUniformMatrix3fv(p.uniform("u_normalMatrix"), 1, GL_FALSE, normals);
  glBindVertexArray(item.gpu->vao);
  if (item.ranges.empty()) {
    glDrawElements(GL_TRIANGLES, item.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += item.gpu->indexCount / 3;
  }
  for (const auto& [first, count] : item.ranges) {
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += count / 3;
  }
}

void Renderer::Impl::drawCameras(const SceneContents& scene, int width, int height, View& first,
                                 const View*& firstView) {
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  // A first camera that clears the whole screen to its colour leaves nothing of this clear.
  const auto drawn = std::find_if(scene.cameras.begin(), scene.cameras.end(), [&](Camera* c) {
    return static_cast<int>(c->viewport.width * width) > 0 &&
           static_cast<int>(c->viewport.height * height) > 0;
  });
  const bool firstClearsScreen = drawn != scene.cameras.end() &&
                                 (*drawn)->clearFlags == CameraClear::SolidColor &&
                                 (*drawn)->viewport.x <= 0 && (*drawn)->viewport.y <= 0 &&
                                 (*drawn)->viewport.x + (*drawn)->viewport.width >= 1 &&
                                 (*drawn)->viewport.y + (*drawn)->viewport.height >= 1;
  if (!firstClearsScreen) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  for (Camera* cam : scene.cameras) {
    const math::Rect vp = cam->viewport;
    const int x = static_cast<int>(vp.x * width), y = static_cast<int>(vp.y * height);
    const int w = static_cast<int>(vp.width * width), h = static_cast<int>(vp.height * height);
    if (w <= 0 || h <= 0) continue;
    glViewport(x, y, w, h);
    glScissor(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    const math::Color bg = cam->backgroundColor;
    glDepthMask(GL_TRUE);
    if (cam->clearFlags == CameraClear::SolidColor) {
      glClearColor(bg.r, bg.g, bg.b, bg.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (cam->clearFlags == CameraClear::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    View view;
    view.viewProj = cam->projectionMatrix(static_cast<float>(w) / h) * cam->viewMatrix();
    view.eye = cam->sceneObject().position();
    view.rotation = cam->sceneObject().rotation();
    view.cullingMask = cam->cullingMask;
    drawView(scene, view);
    ++stats.cameras;
    if (!firstView) {
      first = view;
      firstView = &first;
    }
  }
}

// ---- Renderer ---------------------------------------------------------------------------

Renderer::Renderer(Engine& engine, RendererOptions options)
    : impl_(std::make_unique<Impl>(engine, options)) {}

Renderer::~Renderer() {
  if (!impl_->alive) return;
  impl_->destroyCubeTarget();
  for (auto& [cubemap, kept] : impl_->keptFaces) impl_->destroyKeptFaces(kept);
  impl_->destroySceneTarget();
}

void Renderer::contextLost() {
  impl_->alive = false;
  impl_->cache.contextLost();
  for (auto& slots : impl_->programs)
    for (auto& p : slots)
      if (p) p->abandon();
  impl_->particles.contextLost();
  impl_->overlay.contextLost();
  impl_->debugLines.contextLost();
}

bool Renderer::frameTimeVisible() const {
  return impl_->showFrameTime;
}
void Renderer::setFrameTimeVisible(bool visible) {
  impl_->showFrameTime = visible;
}
float Renderer::renderScale() const {
  return impl_->renderScale;
}
void Renderer::setRenderScale(float fraction) {
  impl_->renderScale = render::clampRenderScale(fraction);
}
bool Renderer::debugLinesVisible() const {
  return impl_->showDebugLines;
}
void Renderer::setDebugLinesVisible(bool visible) {
  impl_->showDebugLines = visible;
}
const RenderStats& Renderer::stats() const {
  return impl_->stats;
}
const std::vector<std::string>& Renderer::shaderErrors() const {
  return impl_->errors;
}

void Renderer::endFrame() {
  if (!impl_->alive) return;
  Engine& engine = impl_->engine;
  if (engine.input.keyPressed(Key::F3)) impl_->showFrameTime = !impl_->showFrameTime;
  if (engine.input.keyPressed(Key::F4)) impl_->showDebugLines = !impl_->showDebugLines;
  const auto now = std::chrono::steady_clock::now();
  if (impl_->haveLastFrame)
    impl_->frameTimes.addFrame(std::chrono::duration<float>(now - impl_->lastFrame).count());
  impl_->lastFrame = now;
  impl_->haveLastFrame = true;
  const math::Vec2 size = engine.screenSize();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  render(static_cast<int>(size.x), static_cast<int>(size.y));
}

void Renderer::render(int width, int height) {
  Impl& s = *impl_;
  if (!s.alive || width <= 0 || height <= 0) return;
  s.stats = RenderStats{};
  s.stats.keptDraws = s.pendingKeptDraws;
  s.pendingKeptDraws = 0;
  const auto& passMs = s.passTimer.last();
  s.stats.opaqueMs = passMs[static_cast<int>(TimedPass::Opaque)];
  s.stats.transparentMs = passMs[static_cast<int>(TimedPass::Transparent)];
  s.stats.overlayMs = passMs[static_cast<int>(TimedPass::Overlay)];
  s.stats.reflectionsMs = passMs[static_cast<int>(TimedPass::Reflections)];
  s.frameTimes.setPassTimes(s.passTimer.enabled ? passMs.data() : nullptr);
  s.passTimer.enabled = s.showFrameTime;
  s.cache.collectGarbage();
  const SceneContents scene = s.gather();

  const View* firstView = nullptr;
  View first;
  const render::PixelSize target = render::scaledViewport(width, height, s.renderScale);
  GLint window = 0;
  if (s.renderScale < 1) glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
  if (s.renderScale < 1 && s.bindSceneTarget(target)) {
    s.drawCameras(scene, target.width, target.height, first, firstView);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(window));
    glBlitFramebuffer(0, 0, target.width, target.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
  } else {
    s.drawCameras(scene, width, height, first, firstView);
  }

  glViewport(0, 0, width, height);
  if (s.showDebugLines && firstView) {
    std::vector<DebugLine> lines;
    for (const auto& m : s.engine.modules()) m->collectDebugLines(lines);
    s.debugLines.draw(lines, firstView->viewProj, s.stats);
  }
  {
    TimedStretch timed(s.passTimer, TimedPass::Overlay);
    s.overlay.draw(s.engine.overlay(), width, height, s.cache, s.stats);
  }
  if (s.showFrameTime) {
    DrawList2D view;
    s.frameTimes.draw(view);
    s.overlay.draw(view, width, height, s.cache, s.stats);
  }
  glUseProgram(0);
  s.boundProgram = -1;
  s.passTimer.finish();
}

void Renderer::renderToCubemap(math::Vec3 position, Cubemap& cubemap, int size,
                               uint32_t cullingMask, math::Color clearColor, float nearPlane,
                               float farPlane) {
  Impl& s = *impl_;
  if (!s.alive) return;
  size = std::clamp(size, 1, 4096);
  const GLuint target = s.cache.cubemapTarget(cubemap, size);
  if (!s.cubeFbo) glGenFramebuffers(1, &s.cubeFbo);
  if (!s.cubeDepth) glGenRenderbuffers(1, &s.cubeDepth);
  GLint previousFbo = 0, previousViewport[4];
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFbo);
  glGetIntegerv(GL_VIEWPORT, previousViewport);
  Impl::KeptFaces* kept = s.keptFacesFor(cubemap, size);
  glBindFramebuffer(GL_FRAMEBUFFER, s.cubeFbo);
  if (s.cubeDepthSize != size) {
    glBindRenderbuffer(GL_RENDERBUFFER, s.cubeDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.cubeDepth);
    s.cubeDepthSize = size;
  }

  // Face cameras follow GL's cube face orientation. It is a mirror image of a left-handed
  // camera, so the projection flips x (and the winding with it).
  static const math::Vec3 forwards[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                         {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  static const math::Vec3 ups[6] = {{0, -1, 0}, {0, -1, 0}, {0, 0, 1},
                                    {0, 0, -1}, {0, -1, 0}, {0, -1, 0}};
  math::Mat4 mirror;
  mirror.at(0, 0) = -1;
  const math::Mat4 projection = mirror * math::Mat4::perspective(90, 1, nearPlane, farPlane);
  const SceneContents scene = s.gather();
  TimedStretch timed(s.passTimer, TimedPass::Reflections);
  glViewport(0, 0, size, size);
  for (int face = 0; face < 6; ++face) {
    glBindFramebuffer(GL_FRAMEBUFFER, s.cubeFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                           GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, target, 0);
    if (face == 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      logError("renderer", "cubemap " + cubemap.name + ": cannot render into a " +
                               std::to_string(size) + " pixel cube");
      break;
    }
    View view;
    view.rotation = math::Quat::lookRotation(forwards[face], ups[face]);
    view.viewProj = projection * math::Mat4::view(position, view.rotation);
    view.eye = position;
    view.cullingMask = cullingMask;
    view.mirrored = true;
    view.target = &cubemap;
    std::vector<DrawItem> opaque, transparent;
    s.collectDraws(scene, view, opaque, transparent);
    FacePlan plan;
    if (kept) {
      std::vector<FaceDraw> draws;
      draws.reserve(opaque.size());
      for (const DrawItem& item : opaque) draws.push_back(s.faceDraw(item));
      plan = kept->faces[face].plan(std::move(draws), s.facePrint(scene, view, clearColor, size));
    }
    glDepthMask(GL_TRUE);
    if (plan.mode == FaceRender::ReuseStill) {
      s.copyKeptFace(*kept, face, false);
      s.pendingKeptDraws += static_cast<int>(std::count(plan.kept.begin(), plan.kept.end(), true));
    } else {
      glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    s.beginView(view);
    if (plan.mode == FaceRender::KeepStill) {
      s.drawOpaque(opaque, scene, view, &plan.kept, true);
      glDepthMask(GL_TRUE);
      s.copyKeptFace(*kept, face, true);
    }
    s.drawOpaque(opaque, scene, view, plan.mode == FaceRender::DrawAll ? nullptr : &plan.kept,
                 false);
    s.drawTransparent(transparent, scene, view);
    s.endView();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFbo));
  glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
  glUseProgram(0);
  s.boundProgram = -1;
}
