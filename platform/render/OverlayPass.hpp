#pragma once
// The renderer's screen-space pass: draws a DrawList2D over the whole screen in list order,
// alpha blended, without depth. Main thread only, with the renderer's GL context current.

#include <epoxy/gl.h>

#include "platform/render/DrawList2D.hpp"
#include "platform/render/ShaderProgram.hpp"

class GpuCache;
struct RenderStats;

class OverlayPass {
 public:
  // Compiles the overlay shader and makes its vertex array; `glsles` as in RendererOptions.
  explicit OverlayPass(bool glsles);
  ~OverlayPass();
  OverlayPass(const OverlayPass&) = delete;
  OverlayPass& operator=(const OverlayPass&) = delete;

  // The compiled shader (its error() says why it failed).
  const ShaderProgram& program() const { return program_; }
  // Draws every quad of `list` on a `width` x `height` pixel screen, one draw per run of quads
  // with the same picture, pictures through `cache`; counts the draws in `stats`.
  void draw(const DrawList2D& list, int width, int height, GpuCache& cache, RenderStats& stats);
  // The GL context is gone: forget the GL objects without deleting them.
  void contextLost();

 private:
  ShaderProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
};
