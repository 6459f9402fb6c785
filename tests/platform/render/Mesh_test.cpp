/*
 * Checks meshes built in code and meshes loaded from JSON or OBJ files. Winding ties the tests
 * together: a triangle faces the side from which its corners run clockwise, and computed normals
 * follow from that order. OBJ data is mirrored in x on loading, so its corner order has to change
 * with it. Changes made through the mesh's methods must raise `version`, and unreadable files must
 * end in a `ContentError`.
 */
#include "platform/render/Mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Assets.hpp"
#include "tests/platform/content_dir.hpp"

using math::Vec3;

namespace {

// Compares with a tolerance because normalised vectors carry rounding errors.
void expectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

}  // namespace

TEST(MeshNormals, ClockwiseTrianglesFaceTheirViewer) {
  // Seen from -z (looking along +z), (0,0,0) -> (0,1,0) -> (1,0,0) runs clockwise.
  Mesh m;
  m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  m.indices = {0, 1, 2};
  const uint64_t before = m.version;
  // The cross product of the edges (0,1,0) and (1,0,0) is (0,0,-1), the side the viewer stands on.
  m.recalculateNormals();
  ASSERT_EQ(m.normals.size(), 3u);
  for (const Vec3& n : m.normals) expectNear(n, {0, 0, -1}, "front towards -z");
  EXPECT_GT(m.version, before);
}

TEST(MeshNormals, SharedVerticesWeighTrianglesByArea) {
  // Vertex 0 belongs to a triangle of area 2 facing -z and one of area 0.5 facing +y.
  Mesh m;
  // The cross products are (0,0,-4) and (0,1,0), each as long as twice its triangle's area. Their
  // sum (0,1,-4) is normalised only at the end; normalising each triangle first would give
  // (0,1,-1) and lose the weighting.
  m.positions = {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  m.indices = {0, 1, 2, 0, 3, 4};
  m.recalculateNormals();
  expectNear(m.normals[0], Vec3{0, 1, -4}.normalized(), "area weighted");
  expectNear(m.normals[3], {0, 1, 0}, "only the small triangle");
}

TEST(MeshNormals, VerticesOfNoTriangleGetUp) {
  Mesh m;
  m.positions = {{0, 0, 0}, {5, 5, 5}};
  // With no indices the sum at each vertex is zero and has no direction, so up is the fallback.
  m.recalculateNormals();
  expectNear(m.normals[1], {0, 1, 0}, "unused vertex");
}

TEST(MeshBounds, BoxAroundEveryPositionAndZeroWhenEmpty) {
  Mesh m;
  // Starts at 9 to prove that `bounds` writes both corners even for an empty mesh.
  Vec3 lo{9, 9, 9}, hi{9, 9, 9};
  m.bounds(lo, hi);
  EXPECT_EQ(lo, Vec3::zero());
  EXPECT_EQ(hi, Vec3::zero());
  m.positions = {{1, -2, 3}, {-4, 5, 0.5f}, {2, 0, -6}};
  m.bounds(lo, hi);
  // Each component is taken separately: x comes from the second position, y from the first and z
  // from the third.
  EXPECT_EQ(lo, (Vec3{-4, -2, -6}));
  EXPECT_EQ(hi, (Vec3{2, 5, 3}));
}

TEST(MeshClear, EmptiesEveryArrayAndBumpsTheVersion) {
  Mesh m;
  m.positions = {{0, 0, 0}};
  m.normals = {{0, 1, 0}};
  m.uvs = {{0, 0}};
  m.colors = {math::Color::white()};
  m.tangents = {{1, 0, 0, 1}};
  m.indices = {0, 0, 0};
  const uint64_t before = m.version;
  m.clear();
  EXPECT_TRUE(m.positions.empty() && m.normals.empty() && m.uvs.empty() && m.colors.empty() &&
              m.tangents.empty() && m.indices.empty());
  // Clearing raises the counter instead of resetting it, so an emptied mesh cannot pass for an
  // earlier state.
  EXPECT_GT(m.version, before);
}

TEST(MeshFiles, JsonMeshKeepsItsArraysAndComputesMissingNormals) {
  ContentDir content;
  // The arrays are flat: three numbers per position, two per uv and four per colour, which makes
  // three vertices here.
  content.write("meshes/tri.json", R"({
    "positions": [0, 0, 0, 0, 1, 0, 1, 0, 0],
    "uvs": [0, 0, 0, 1, 1, 0],
    "colors": [1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5],
    "indices": [0, 1, 2], "dynamic": true})");
  Assets assets;
  auto m = assets.get<Mesh>("tri");
  EXPECT_EQ(m->name, "tri");
  ASSERT_EQ(m->positions.size(), 3u);
  EXPECT_EQ(m->uvs[1], (math::Vec2{0, 1}));
  EXPECT_EQ(m->colors[2], (math::Color{0, 0, 1, 0.5f}));
  EXPECT_EQ(m->indices, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_TRUE(m->dynamic);
  ASSERT_EQ(m->normals.size(), 3u);
  expectNear(m->normals[0], {0, 0, -1}, "computed");
}

TEST(MeshFiles, ObjFromAModellerFacesTheSameWayInTheGameFrame) {
  // A unit square facing +z in the modeller (counter-clockwise seen from +z), as a quad with
  // texture coordinates and no normals.
  ContentDir content;
  // Face corners are position/uv pairs counted from 1, and the quad is split into two triangles.
  // Mirroring x alone would give edges (-1,0,0) and (-1,1,0) with cross product (0,0,-1), so the
  // corner order must be reversed too for the normals to stay at +z.
  content.write("meshes/square.obj",
                "# square\no Square\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl none\ns off\nf 1/1 2/2 3/3 4/4\n");
  Assets assets;
  auto m = assets.get<Mesh>("square");
  ASSERT_EQ(m->positions.size(), 4u);
  EXPECT_EQ(m->triangleCount(), 2u);
  EXPECT_EQ(m->positions[1], (Vec3{-1, 0, 0}));  // x mirrored
  EXPECT_EQ(m->uvs[2], (math::Vec2{1, 1}));
  for (const Vec3& n : m->normals) expectNear(n, {0, 0, 1}, "still facing +z");
}

TEST(MeshFiles, ObjKeepsGivenNormalsMirroredAndSharesEqualCorners) {
  ContentDir content;
  // `1//1` gives a position and a normal with no uv. The index -1 counts back from the last
  // position, so it means vertex 4.
  content.write("meshes/n.obj",
                "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 1 0 0\n"
                "f 1//1 2//1 3//1\nf 1//1 3//1 -1//1\n");
  Assets assets;
  auto m = assets.get<Mesh>("n");
  EXPECT_EQ(m->positions.size(), 4u);  // Corners 1 and 3 are shared by both faces.
  EXPECT_EQ(m->triangleCount(), 2u);
  // Given normals are mirrored like positions: x goes from 1 to -1.
  expectNear(m->normals[0], {-1, 0, 0}, "mirrored normal");
  EXPECT_TRUE(m->colors.empty());
}

TEST(MeshFiles, ErrorsNameTheFileAndTheFieldOrLine) {
  struct Case {
    const char* file;
    const char* text;
    const char* expected;
  };
  // JSON entries are counted from 0, so the index 3 in [0, 0, 3] is entry 2, out of range with a
  // single position. OBJ lines are counted from 1. Six normal numbers make two normals, which do
  // not match one position.
  const Case cases[] = {
      {"m.json", R"({"indices": []})", "m.json: field positions: missing"},
      {"m.json", R"({"positions": [0, 0], "indices": []})", "m.json: field positions"},
      {"m.json", R"({"positions": [0, 0, 0], "indices": [0, 0]})", "m.json: field indices"},
      {"m.json", R"({"positions": [0, 0, 0], "indices": [0, 0, 3]})",
       "m.json: field indices: entry 2"},
      {"m.json", R"({"positions": [0, 0, 0], "normals": [0, 1, 0, 0, 1, 0], "indices": []})",
       "m.json: field normals"},
      {"m.json", R"({"positions": [0, 0, "x"], "indices": []})", "m.json: field positions"},
      {"m.json", R"({"positions": [0, 0, 0], "indices": [], "dynamic": 1})",
       "m.json: field dynamic"},
      {"m.json", "[1, 2", "m.json: not valid JSON: line 1, column "},
      {"m.obj", "v 0 0 0\nv 1 x 0\n", "m.obj:2: vertex"},
      {"m.obj", "v 0 0 0\nv 1 0 0\nf 1 2 9\n", "m.obj:3: face: position 9 does not exist"},
      {"m.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1/4 2 3\n",
       "m.obj:4: face: texture coordinate 4 does not exist"},
      {"m.obj", "v 0 0 0\nf 1 1\n", "m.obj:2: face: needs at least three"},
      {"m.obj", "v 0 0 0\n", "m.obj: no faces"},
      {"m.ply", "ply\n", "m.ply: unknown mesh format"},
  };
  for (const Case& c : cases) {
    ContentDir content;
    // The path is loaded directly, without `Assets`, so the extension alone picks the reader and
    // the .ply case reaches the format check.
    const std::string path = content.write(c.file, c.text);
    try {
      Mesh::load(path);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST(MeshFiles, MissingMeshNamesThePath) {
  ContentDir content;
  Assets assets;
  try {
    assets.get<Mesh>("ghost");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    // A bare name can also find a .json mesh, as "tri" does above; when nothing is found the .obj
    // path is the one reported.
    EXPECT_NE(std::string(e.what()).find("meshes/ghost.obj: cannot read the file"),
              std::string::npos)
        << e.what();
  }
}
