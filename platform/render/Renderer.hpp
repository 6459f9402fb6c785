#pragma once
// platform/render draws the scene. It offers the Renderer module and its passes (frame passes
// here, OverlayPass, ParticlePass, DebugLinePass), cameras, the directional light and the
// scene's render settings, materials and the shader catalogue with every shader's text,
// meshes (loaded, built with MeshBuilder or from mesh_shapes) and mesh renderers, textures and
// cubemaps, particle emitters, the GpuCache of assets in graphics memory, the 2D overlay list
// (DrawList2D) and the frame-time view. Only the Renderer, its passes, ShaderProgram and the
// GpuCache need a GL context; the rest is plain data that headless runs use as well.
// It has no window and no frame loop (platform/loop opens the window, makes the context and
// adds the Renderer), and no GUI logic (platform/gui fills the overlay list; this only draws it).
//
// The OpenGL 3.3 core (or OpenGL ES 3.0) renderer, an engine module that draws every frame
// at the end of the frame, after the GUI pass:
//   1. every enabled camera on an active object, lowest depth first: clear, then the mesh
//      renderers and particle emitters on layers it sees, opaque draw classes first (grouped
//      by shader and material), then transparent ones from back to front; below render scale
//      1 into an offscreen target of that fraction of the screen, then stretched over the
//      screen with linear filtering. Each draw takes the shader variant that leaves out the
//      per-pixel work it cannot show (shader_variant: lighting of flat-normal meshes, fog of
//      a scene without fog or of a mesh nearer than it, an all-white texture or vertex
//      colour); big static meshes draw only their runs of triangles in view, the opaque ones
//      before the fog without it; blended draws at alpha 0 are left out. The picture is that
//      of the full shaders, at less cost on software rasterisers;
//   2. the engine's overlay (engine.overlay(): GUI, touch controls, advertising), in list
//      order over the whole screen at its full resolution;
//   3. the developer views: F3 the frame-time graph with the drawing time of each pass, F4
//      the wire frames that engine modules list through collectDebugLines (collider shapes),
//      seen through the first camera and drawn through everything.
// Needs a current GL context when made and whenever it draws; headless runs have none and
// simply do not add this module (the render components work without it).
// Anisotropic texture filtering is off by default (software renderers stall on it for
// seconds); RendererOptions::anisotropy or the environment variable RACER_ANISOTROPY turn it on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/math/math.hpp"

struct Cubemap;

struct RendererOptions {
  float anisotropy = 0;        // > 1: anisotropic filtering at this level (RACER_ANISOTROPY wins).
  bool glsles = false;         // Compile the shaders as GLSL ES 3.0 (mobile contexts).
  float renderScale = 1;       // Fraction of the screen size the cameras draw at, 0.5..1.
  bool shaderVariants = true;  // False: every draw uses the full shaders (to compare pictures).
  // False: every cubemap render draws all of each face, the still surfaces too (to compare
  // pictures).
  bool keepStillReflections = true;
};

// What the latest render() drew.
struct RenderStats {
  int cameras = 0;     // Camera passes.
  int drawCalls = 0;   // Mesh, particle and overlay draws.
  int triangles = 0;   // Triangles of mesh and particle draws.
  int particles = 0;   // Particle quads.
  int culled = 0;      // Mesh renderers left out by the view frustum test.
  int culledRuns = 0;  // Triangle runs of big meshes left out by the same test.
  int invisible = 0;   // Blended mesh draws left out because their material's alpha is 0.
  // Opaque draws of the cubemap renders since the render before that were not drawn again: the
  // faces' kept pictures of their still surfaces already held them.
  int keptDraws = 0;
  // Milliseconds the passes of the frame before took to draw (CPU and GPU, each finished on its
  // own), timed while the frame-time view (F3) is up, else 0:
  float opaqueMs = 0;       // Opaque draws of the cameras.
  float transparentMs = 0;  // Blended draws and particles of the cameras.
  float overlayMs = 0;      // The engine's overlay (GUI, touch controls, advertising).
  float reflectionsMs = 0;  // Cubemap renders (renderToCubemap).
};

class Renderer : public EngineModule {
 public:
  // Compiles the shader set; call with the window's GL context current.
  explicit Renderer(Engine& engine, RendererOptions options = {});
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the frame into the window at the engine's screen size; F3 and F4 toggle the views.
  void endFrame() override;
  // Draws the cameras, the overlay and the developer views into the bound framebuffer of
  // `width` x `height` pixels.
  void render(int width, int height);
  // Renders the six faces of `cubemap`, `size` pixels wide, seen from `position` with
  // objects on the layers of `cullingMask`, cleared to `clearColor`. The faces stay in
  // graphics memory (Cubemap::faces is not filled); materials that show the cubemap sample
  // them. Callable at any point of the frame. Each face keeps the picture of its opaque
  // surfaces that came out the same in two renders running (FaceCache) and, while they stay
  // so, copies it back instead of drawing them again: the same pixels at a fraction of the work.
  void renderToCubemap(math::Vec3 position, Cubemap& cubemap, int size, uint32_t cullingMask,
                       math::Color clearColor = math::Color::black(), float nearPlane = 0.1f,
                       float farPlane = 1000.0f);

  // The frame-time view (F3).
  bool frameTimeVisible() const;
  void setFrameTimeVisible(bool visible);
  // Fraction of the screen size the cameras draw at, 0.5..1; the overlay is always sharp.
  float renderScale() const;
  // Sets renderScale, clamped to 0.5..1; takes effect from the next frame.
  void setRenderScale(float fraction);
  // The debug wire frames (F4).
  bool debugLinesVisible() const;
  void setDebugLinesVisible(bool visible);
  // What the latest render() drew.
  const RenderStats& stats() const;
  // Shader compile and link errors, one line each (also printed once), including those of
  // variants compiled on their first draw; empty when all built.
  const std::vector<std::string>& shaderErrors() const;
  // The GL context is gone: stop drawing and free nothing (the window calls this).
  void contextLost();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
