/*
 * Builds camera-facing quads in world space on the CPU and streams them to the GPU for each
 * emitter drawn. The vertices are replaced on every draw, while the index pattern depends only on
 * the quad number and is rebuilt only when an emitter needs more quads than the buffer holds.
 * Renderer::Impl::drawItem() has the program in use, with blending, view uniforms and material
 * set, before it calls draw(), which adds just the model uniforms.
 */
#include "platform/render/ParticlePass.hpp"

#include <algorithm>
#include <vector>

#include "platform/render/GpuCache.hpp"
#include "platform/render/Renderer.hpp"

ParticlePass::ParticlePass() {
  // Particles use the mesh vertex layout, streamed every draw.
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array remembers this element buffer binding, so draw() can fill and use ebo_ after
  // binding vao_ alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  setGpuVertexLayout();
  glBindVertexArray(0);
}

ParticlePass::~ParticlePass() {
  if (!vao_) return;  // The context went first and took them along.
  glDeleteVertexArrays(1, &vao_);
  const GLuint buffers[] = {vbo_, ebo_};
  glDeleteBuffers(2, buffers);
}

void ParticlePass::contextLost() {
  vao_ = vbo_ = ebo_ = 0;
}

void ParticlePass::draw(const ParticleEmitter& e, const View& view, ShaderProgram& program,
                        RenderStats& stats) {
  const auto& particles = e.particles();
  const size_t n = particles.size();
  // Back to front within the emitter too, so blended smoke layers correctly.
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  // Additive light sums to the same result in any order, so only blended emitters need the sort.
  if (!e.additive) {
    const math::Vec3 forward = view.rotation * math::Vec3::forward();
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return math::dot(particles[a].position - view.eye, forward) >
             math::dot(particles[b].position - view.eye, forward);
    });
  }
  const math::Vec3 right = view.rotation * math::Vec3::right();
  const math::Vec3 up = view.rotation * math::Vec3::up();
  std::vector<GpuVertex> vertices(n * 4);
  const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (size_t k = 0; k < n; ++k) {
    const Particle& p = particles[order[k]];
    uint8_t color[4];
    setColorBytes(color, e.colorOf(p));
    const float h = p.size * 0.5f;
    for (int c = 0; c < 4; ++c) {
      GpuVertex& v = vertices[k * 4 + c];
      const math::Vec3 pos = p.position + right * (corners[c][0] * h) + up * (corners[c][1] * h);
      v.position[0] = pos.x, v.position[1] = pos.y, v.position[2] = pos.z;
      v.normal[0] = 0, v.normal[1] = 0, v.normal[2] = -1;
      v.uv[0] = corners[c][0] * 0.5f + 0.5f;
      v.uv[1] = corners[c][1] * 0.5f + 0.5f;
      std::copy_n(color, 4, v.color);
    }
  }
  glBindVertexArray(vao_);
  if (n > quadCapacity_) {
    // At least doubles, so slowly growing counts seldom rebuild the indices: from a capacity of
    // 100, 120 particles give 200 and 450 give 450.
    quadCapacity_ = std::max(n, quadCapacity_ * 2);
    std::vector<uint32_t> indices;
    indices.reserve(quadCapacity_ * 6);
    for (uint32_t q = 0; q < quadCapacity_; ++q)
      indices.insert(indices.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
               vertices.data(), GL_STREAM_DRAW);
  // Positions are already in world space, so the model and normal matrices are identity.
  const math::Mat4 identity;
  const float normals[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  glUniformMatrix4fv(program.uniform("u_model"), 1, GL_FALSE, identity.m);
  glUniformMatrix3fv(program.uniform("u_normalMatrix"), 1, GL_FALSE, normals);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT, nullptr);
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(n * 2);
  stats.particles += static_cast<int>(n);
}
