/*
 * Expands coloured world-space segments into vertex pairs and draws them all with one GL_LINES
 * call. The constructor records the vertex layout in the vertex array once; each draw refills the
 * buffer and binds that array. Drawing leaves both blending and depth testing disabled, so a later
 * pass that needs either must enable it.
 */
#include "platform/render/DebugLinePass.hpp"

#include <cstddef>

#include "platform/render/Renderer.hpp"
#include "platform/render/ShaderCatalog.hpp"
#include "platform/render/renderer_internal.hpp"

namespace {

// Attribute locations as ShaderCatalog::lines() reads them.
struct LineVertexData {
  float position[3];
  uint8_t color[4];
};

}  // namespace

DebugLinePass::DebugLinePass(bool glsles)
    : program_(ShaderCatalog::lines().name, ShaderCatalog::lines().vertexSource,
               ShaderCatalog::lines().fragmentSource, glsles) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // Captures the buffer bound at this moment, so vbo_ has to be bound first.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertexData),
                        reinterpret_cast<void*>(offsetof(LineVertexData, position)));
  glEnableVertexAttribArray(3);
  // GL_TRUE scales each byte to 0..1, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(LineVertexData),
                        reinterpret_cast<void*>(offsetof(LineVertexData, color)));
  glBindVertexArray(0);
}

DebugLinePass::~DebugLinePass() {
  if (!vao_) return;  // The context went first and took them along.
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
}

void DebugLinePass::contextLost() {
  program_.abandon();
  // Zero handles make the destructor skip its deletes.
  vao_ = vbo_ = 0;
}

void DebugLinePass::draw(const std::vector<DebugLine>& lines, const math::Mat4& viewProj,
                         RenderStats& stats) {
  if (lines.empty() || !program_.ok()) return;
  std::vector<LineVertexData> vertices;
  vertices.reserve(lines.size() * 2);
  for (const DebugLine& l : lines) {
    LineVertexData a{{l.from.x, l.from.y, l.from.z}, {}};
    LineVertexData b{{l.to.x, l.to.y, l.to.z}, {}};
    setColorBytes(a.color, l.color);
    setColorBytes(b.color, l.color);
    vertices.push_back(a);
    vertices.push_back(b);
  }
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.id());
  glUniformMatrix4fv(program_.uniform("u_viewProj"), 1, GL_FALSE, viewProj.m);
  glBindVertexArray(vao_);
  // The vertex array does not store this binding, and glBufferData needs it.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Replaces the whole store, so the line count may change between calls; GL copies the data
  // before the local vector goes away.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(LineVertexData)),
               vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
  ++stats.drawCalls;
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}
