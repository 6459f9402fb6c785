#pragma once
// Simple meshes built in code (tests, benchmarks, placeholders and tools): every front face is
// clockwise seen from outside, normals point outwards, UVs start at the bottom-left.

#include <memory>

#include "platform/math/math.hpp"
#include "platform/render/Mesh.hpp"

// A box of `size` centred on the origin: 24 vertices, each face with its own normals and the
// full UV square.
std::shared_ptr<Mesh> makeBoxMesh(math::Vec3 size);
// A sphere of `radius` centred on the origin from `segments` (>= 3) slices around y and
// `rings` (>= 2) bands from top to bottom; (segments + 1) x (rings + 1) vertices and
// 2 x segments x (rings - 1) triangles.
std::shared_ptr<Mesh> makeSphereMesh(float radius, int segments, int rings);
// A width x height rectangle in the xy plane centred on the origin, facing -z (towards a
// camera behind it looking along +z).
std::shared_ptr<Mesh> makeQuadMesh(float width, float height);
