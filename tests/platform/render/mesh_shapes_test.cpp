/*
 * Checks the generated box, sphere and quad for consistent geometry: winding against normals, then
 * extents and vertex and triangle counts. The shapes are built in memory, so no files or renderer
 * are involved.
 */
#include "platform/render/mesh_shapes.hpp"

#include <gtest/gtest.h>

// The renderer culls counter-clockwise triangles, so a shape whose winding disagreed with its
// normals would show its inside: every triangle's clockwise face must point along them.
TEST(MeshShapes, WindingAgreesWithTheOutwardNormals) {
  const std::shared_ptr<Mesh> shapes[] = {makeBoxMesh({1, 2, 3}), makeSphereMesh(2, 12, 8),
                                          makeQuadMesh(2, 1)};
  for (const auto& shape : shapes) {
    const auto& p = shape->positions;
    const auto& n = shape->normals;
    ASSERT_EQ(n.size(), p.size()) << shape->name;
    for (size_t t = 0; t < shape->indices.size(); t += 3) {
      const uint32_t a = shape->indices[t], b = shape->indices[t + 1], c = shape->indices[t + 2];
      const math::Vec3 face = math::cross(p[b] - p[a], p[c] - p[a]);
      EXPECT_GT(face.length(), 1e-6f) << shape->name << " triangle " << t / 3 << " has no area";
      EXPECT_GT(math::dot(face, n[a] + n[b] + n[c]), 0) << shape->name << " triangle " << t / 3;
    }
    // A closed shape around the origin has normals that lean the same way as their positions. That
    // test says nothing about a flat quad, which encloses no space.
    if (shape->name != "quad") {
      for (size_t i = 0; i < p.size(); ++i)
        EXPECT_GT(math::dot(n[i], p[i]), 0) << shape->name << " normal " << i << " points in";
    }
  }
}

TEST(MeshShapes, SizesAndCounts) {
  math::Vec3 lo, hi;
  auto box = makeBoxMesh({1, 2, 3});
  box->bounds(lo, hi);
  EXPECT_EQ(hi, (math::Vec3{0.5f, 1, 1.5f}));
  EXPECT_EQ(box->positions.size(), 24u);
  EXPECT_EQ(box->triangleCount(), 12u);
  auto sphere = makeSphereMesh(2, 12, 8);
  // 12 segments and 8 rings need 13 x 9 vertices. Each pole ring gives one triangle per segment
  // instead of two, so 192 - 24 = 168 triangles remain.
  EXPECT_EQ(sphere->positions.size(), 13u * 9u);
  EXPECT_EQ(sphere->triangleCount(), 12u * 7u * 2u);
  sphere->bounds(lo, hi);
  EXPECT_NEAR(hi.y, 2, 1e-5);
  EXPECT_NEAR(lo.y, -2, 1e-5);
}
