/*
 * Appends quads, triangles, blocks and cylinders to a mesh, choosing the index order from a wanted
 * facing direction. The larger shapes are made of calls to quad and triangle, which append to the
 * mesh and bump its version. Faces share no vertices, so each keeps its own flat normal and
 * colour.
 */
#include "platform/render/MeshBuilder.hpp"

#include <cmath>

using math::Vec2;
using math::Vec3;

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 front, Vec2 uvA, Vec2 uvB, Vec2 uvC,
                       Vec2 uvD) {
  // Taken before the insertion, so it is the index of corner a.
  uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
  mesh_.positions.insert(mesh_.positions.end(), {a, b, c, d});
  mesh_.uvs.insert(mesh_.uvs.end(), {uvA, uvB, uvC, uvD});
  Vec3 n = front.normalized();
  mesh_.normals.insert(mesh_.normals.end(), {n, n, n, n});
  mesh_.colors.insert(mesh_.colors.end(), {color_, color_, color_, color_});
  // Flips the order when a-b-c winds away from `front`. For a (0, 0, 0), b (0, 0, 1), c (1, 0, 1)
  // the cross product is (0, 1, 0): an upward front keeps the order, a downward one swaps it. Only
  // a, b and c are tested, so d should lie in their plane.
  if (math::dot(math::cross(b - a, c - a), front) >= 0)
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  else
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  ++mesh_.version;
}

void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 front) {
  uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
  mesh_.positions.insert(mesh_.positions.end(), {a, b, c});
  mesh_.uvs.insert(mesh_.uvs.end(), {Vec2{0, 0}, Vec2{0.5f, 1}, Vec2{1, 0}});
  Vec3 n = front.normalized();
  mesh_.normals.insert(mesh_.normals.end(), {n, n, n});
  mesh_.colors.insert(mesh_.colors.end(), {color_, color_, color_});
  if (math::dot(math::cross(b - a, c - a), front) >= 0)
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
  else
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 2, base + 1});
  ++mesh_.version;
}

// The Vec2 corners hold x and z, so their y member is used as z below.
void MeshBuilder::block(float y0, Vec2 bMin, Vec2 bMax, float y1, Vec2 tMin, Vec2 tMax) {
  // Corners: bottom (x, z) then top; the faces' normals come from their own corners.
  Vec3 b00{bMin.x, y0, bMin.y}, b10{bMax.x, y0, bMin.y}, b11{bMax.x, y0, bMax.y},
      b01{bMin.x, y0, bMax.y};
  Vec3 t00{tMin.x, y1, tMin.y}, t10{tMax.x, y1, tMin.y}, t11{tMax.x, y1, tMax.y},
      t01{tMin.x, y1, tMax.y};
  // Opposite corners average to a rectangle's middle, so these four give the point midway between
  // both middles.
  Vec3 centre = (b00 + b11 + t00 + t11) * 0.25f;
  auto face = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    Vec3 n = math::cross(b - a, c - a).normalized();
    Vec3 mid = (a + b + c + d) * 0.25f;
    // The corner order of a face does not matter for its direction: a normal pointing towards the
    // centre is turned outwards.
    if (math::dot(n, mid - centre) < 0) n = -n;
    if (n == Vec3::zero()) return;  // a degenerate face (zero-size top) adds nothing
    quad(a, b, c, d, n);
  };
  face(t00, t10, t11, t01);  // top
  face(b00, b01, b11, b10);  // bottom
  face(b00, b10, t10, t00);  // back (-z)
  face(b01, t01, t11, b11);  // front (+z)
  face(b00, t00, t01, b01);  // left (-x)
  face(b10, b11, t11, t10);  // right (+x)
}

// Each segment adds one side quad and a triangle on either cap. Angle 0 points along +z and a
// quarter turn along +y; with 8 segments a step is 45 degrees, and the last one ends at the full
// circle, closing the shape.
void MeshBuilder::cylinderX(Vec3 c, float r, float w, int segments) {
  float hx = w / 2;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * math::Pi * i / segments, a1 = 2 * math::Pi * (i + 1) / segments;
    Vec3 d0{0, std::sin(a0), std::cos(a0)}, d1{0, std::sin(a1), std::cos(a1)};
    Vec3 p0 = c + d0 * r, p1 = c + d1 * r;
    // The average of the two edge directions points out through the middle of the side, giving
    // flat facets.
    quad(p0 + Vec3{-hx, 0, 0}, p1 + Vec3{-hx, 0, 0}, p1 + Vec3{hx, 0, 0}, p0 + Vec3{hx, 0, 0},
         (d0 + d1) * 0.5f);
    triangle(c + Vec3{hx, 0, 0}, p0 + Vec3{hx, 0, 0}, p1 + Vec3{hx, 0, 0}, {1, 0, 0});
    triangle(c + Vec3{-hx, 0, 0}, p0 + Vec3{-hx, 0, 0}, p1 + Vec3{-hx, 0, 0}, {-1, 0, 0});
  }
}
