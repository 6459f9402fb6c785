#pragma once
// The renderer's wire frame pass (F4): draws the lines that engine modules list through
// collectDebugLines through everything, so colliders inside or behind meshes still show.
// Main thread only, with the renderer's GL context current.

#include <epoxy/gl.h>

#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/math/math.hpp"
#include "platform/render/ShaderProgram.hpp"

struct RenderStats;

class DebugLinePass {
 public:
  // Compiles the line shader and makes its vertex array; `glsles` as in RendererOptions.
  explicit DebugLinePass(bool glsles);
  ~DebugLinePass();
  DebugLinePass(const DebugLinePass&) = delete;
  DebugLinePass& operator=(const DebugLinePass&) = delete;

  // The compiled shader (its error() says why it failed).
  const ShaderProgram& program() const { return program_; }
  // Draws `lines` (world space) seen through `viewProj` in one draw, counted in `stats`.
  void draw(const std::vector<DebugLine>& lines, const math::Mat4& viewProj, RenderStats& stats);
  // The GL context is gone: forget the GL objects without deleting them.
  void contextLost();

 private:
  ShaderProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
};
