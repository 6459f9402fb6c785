/*
 * Builds a box, a sphere and a quad as indexed triangle lists, each in a new Mesh owned by the
 * caller. Each function appends positions, normals and UVs in step, because one index selects all
 * three. No state is shared between calls.
 */
#include "platform/render/mesh_shapes.hpp"

#include <algorithm>
#include <cmath>

std::shared_ptr<Mesh> makeBoxMesh(math::Vec3 size) {
  auto m = std::make_shared<Mesh>();
  m->name = "box";
  const math::Vec3 half = size * 0.5f;
  const math::Vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (const math::Vec3& n : normals) {
    // Face axes with cross(v, u) = n, so (-u -v), (-u +v), (+u +v) runs clockwise from outside.
    const math::Vec3 u = std::fabs(n.y) > 0.5f ? math::Vec3{1, 0, 0} : math::Vec3{0, 1, 0};
    // The operand order fixes the winding: cross(n, u) would flip v and turn the face inside out.
    // For n = +x, u is +y and v is -z.
    const math::Vec3 v = math::cross(u, n);
    const uint32_t base = static_cast<uint32_t>(m->positions.size());
    const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (const auto& c : corners) {
      // The corner lies on a cube reaching from -1 to 1, so scaling by half gives the final size:
      // (1, -1, 1) becomes (1, -2, 3) for size (2, 4, 6).
      const math::Vec3 p = n + u * c[0] + v * c[1];
      m->positions.push_back(math::scale(p, half));
      m->normals.push_back(n);
      m->uvs.push_back({c[1] * 0.5f + 0.5f, c[0] * 0.5f + 0.5f});
    }
    m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return m;
}

std::shared_ptr<Mesh> makeSphereMesh(float radius, int segments, int rings) {
  // Fewer segments or rings would enclose no volume, and zero would divide by zero below.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  auto m = std::make_shared<Mesh>();
  m->name = "sphere";
  for (int i = 0; i <= rings; ++i) {
    const float theta = math::Pi * static_cast<float>(i) / rings;
    // Exactly on the axis at the poles, so a pole's vertices coincide.
    const float ringRadius = i == 0 || i == rings ? 0.0f : std::sin(theta);
    // The extra column at j == segments repeats the first position with U = 1, so the last slice
    // doesn't run its texture back to 0.
    for (int j = 0; j <= segments; ++j) {
      const float phi = 2 * math::Pi * static_cast<float>(j) / segments;
      const math::Vec3 n{ringRadius * std::cos(phi), std::cos(theta), ringRadius * std::sin(phi)};
      m->positions.push_back(n * radius);
      m->normals.push_back(n);
      m->uvs.push_back({static_cast<float>(j) / segments, 1.0f - static_cast<float>(i) / rings});
    }
  }
  const uint32_t row = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(rings); ++i)
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      // With 4 segments a row is 5 vertices, so i = 1, j = 2 gives a = 7, b = 12, c = 13, d = 8.
      const uint32_t a = i * row + j, b = a + row, c = b + 1, d = a + 1;
      // The bands at the poles are fans: their other triangle would have no area.
      if (i > 0) m->indices.insert(m->indices.end(), {a, d, c});
      if (i + 1 < static_cast<uint32_t>(rings)) m->indices.insert(m->indices.end(), {a, c, b});
    }
  return m;
}

std::shared_ptr<Mesh> makeQuadMesh(float width, float height) {
  auto m = std::make_shared<Mesh>();
  m->name = "quad";
  const float w = width * 0.5f, h = height * 0.5f;
  m->positions = {{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}};
  m->normals.assign(4, {0, 0, -1});
  m->uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}
