#pragma once
// The renderer's particle drawing: an emitter's live particles as quads facing the view,
// streamed in the mesh vertex layout and drawn with the shader and material the frame pass
// has bound. Main thread only, with the renderer's GL context current.

#include <epoxy/gl.h>

#include <cstddef>

#include "platform/render/Material.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/render/ShaderProgram.hpp"
#include "platform/render/renderer_internal.hpp"

struct RenderStats;

class ParticlePass {
 public:
  // Makes the streaming vertex array.
  ParticlePass();
  ~ParticlePass();
  ParticlePass(const ParticlePass&) = delete;
  ParticlePass& operator=(const ParticlePass&) = delete;

  // The material `e` draws with: "additive" for added light, "transparent" for blended smoke.
  Material& materialFor(const ParticleEmitter& e) { return e.additive ? additive_ : blended_; }
  // Draws the particles of `e` seen from `view` with `program`, which is in use with the
  // emitter's material bound; blended emitters back to front. Counts them in `stats`.
  void draw(const ParticleEmitter& e, const View& view, ShaderProgram& program, RenderStats& stats);
  // The GL context is gone: forget the GL objects without deleting them.
  void contextLost();

 private:
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0;
  size_t quadCapacity_ = 0;  // Quads the index buffer holds.
  Material additive_{"additive"}, blended_{"transparent"};
};
