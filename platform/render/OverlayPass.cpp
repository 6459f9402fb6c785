/*
 * Turns a list of 2D quads into one streamed vertex buffer and draws it with a single shader. The
 * constructor records the vertex layout once; draw() then builds six vertices per quad on the CPU,
 * uploads them all and issues draws over slices of that buffer, so the upload must come before the
 * first flush. Blending is switched off and depth writes back on afterwards, while depth testing
 * and face culling stay off for later passes to set.
 */
#include "platform/render/OverlayPass.hpp"

#include <cstddef>
#include <vector>

#include "platform/render/GpuCache.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/ShaderCatalog.hpp"
#include "platform/render/renderer_internal.hpp"

namespace {

// Attribute locations as ShaderCatalog::overlay() reads them.
struct OverlayVertexData {
  float position[2];
  float uv[2];
  uint8_t color[4];
  float alphaOnly;
};

}  // namespace

OverlayPass::OverlayPass(bool glsles)
    : program_(ShaderCatalog::overlay().name, ShaderCatalog::overlay().vertexSource,
               ShaderCatalog::overlay().fragmentSource, glsles) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  // glVertexAttribPointer stores the buffer bound at the time of the call in the bound vertex
  // array, so both must be bound before the layout is described.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertexData),
                        reinterpret_cast<void*>(offsetof(OverlayVertexData, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertexData),
                        reinterpret_cast<void*>(offsetof(OverlayVertexData, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertexData),
                        reinterpret_cast<void*>(offsetof(OverlayVertexData, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(OverlayVertexData),
                        reinterpret_cast<void*>(offsetof(OverlayVertexData, alphaOnly)));
  glBindVertexArray(0);
}

OverlayPass::~OverlayPass() {
  if (!vao_) return;  // The context went first and took them along.
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
}

void OverlayPass::contextLost() {
  program_.abandon();
  // A zero vao_ makes the destructor return early, so it does not delete names in a context that
  // is gone.
  vao_ = vbo_ = 0;
}

void OverlayPass::draw(const DrawList2D& list, int width, int height, GpuCache& cache,
                       RenderStats& stats) {
  const auto& quads = list.quads();
  if (quads.empty() || !program_.ok()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.id());
  glUniform2f(program_.uniform("u_screen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(program_.uniform("u_texture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // The vertex array does not remember this binding, and glBufferData below writes to whichever
  // buffer is bound here.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);

  std::vector<OverlayVertexData> vertices;
  vertices.reserve(quads.size() * 6);
  // Runs of quads with the same picture go out in one draw; list order is kept.
  size_t runStart = 0;
  Texture* runTexture = quads[0].texture.get();
  auto flush = [&](size_t end) {
    if (end == runStart) return;
    glBindTexture(GL_TEXTURE_2D, cache.texture(runTexture));
    // Six vertices per quad: pictures A, A, B draw vertices 0 to 11 with A, then 12 to 17 with B.
    const size_t first = runStart * 6, count = (end - runStart) * 6;
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    ++stats.drawCalls;
  };
  for (const Quad2D& q : quads) {
    // Quad UVs run down from the top of the picture; GL textures here run up from the bottom.
    const float x0 = q.rect.x, y0 = q.rect.y, x1 = q.rect.x + q.rect.width,
                y1 = q.rect.y + q.rect.height;
    const float u0 = q.uv.x, u1 = q.uv.x + q.uv.width;
    // A uv with y 0 and height 0.25, the top quarter, gives t0 = 1 and t1 = 0.75.
    const float t0 = 1.0f - q.uv.y, t1 = 1.0f - (q.uv.y + q.uv.height);
    OverlayVertexData corner[4] = {{{x0, y0}, {u0, t0}, {}, 0},
                                   {{x1, y0}, {u1, t0}, {}, 0},
                                   {{x1, y1}, {u1, t1}, {}, 0},
                                   {{x0, y1}, {u0, t1}, {}, 0}};
    for (auto& v : corner) {
      setColorBytes(v.color, q.color);
      // The flag counts only together with a texture; a plain quad gets 0 whatever its alphaOnly
      // says.
      v.alphaOnly = q.alphaOnly && q.texture ? 1.0f : 0.0f;
    }
    for (int i : {0, 1, 2, 0, 2, 3}) vertices.push_back(corner[i]);
  }
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(vertices.size() * sizeof(OverlayVertexData)),
               vertices.data(), GL_STREAM_DRAW);
  for (size_t i = 1; i < quads.size(); ++i) {
    if (quads[i].texture.get() != runTexture) {
      flush(i);
      runStart = i;
      runTexture = quads[i].texture.get();
    }
  }
  // The loop flushes only when the picture changes, so the last run, or the sole one, is still
  // waiting here.
  flush(quads.size());
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}
