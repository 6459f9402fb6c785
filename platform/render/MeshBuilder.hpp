#pragma once
// Appends faces to a Mesh while keeping the engine's winding rule (front faces clockwise, so
// cross(p1 - p0, p2 - p0) points out of the front) without the caller having to think about it.

#include "platform/math/math.hpp"
#include "platform/render/Mesh.hpp"

class MeshBuilder {
 public:
  // Builds into `mesh`, which keeps whatever it already holds; vertices get `color` until
  // setColor changes it.
  explicit MeshBuilder(Mesh& mesh) : mesh_(mesh) {}

  // Colour of the vertices added from now on.
  void setColor(math::Color c) { color_ = c; }
  // The quad a-b-c-d (corners in order around its edge) facing `front`, with per-corner UVs.
  void quad(math::Vec3 a, math::Vec3 b, math::Vec3 c, math::Vec3 d, math::Vec3 front,
            math::Vec2 uvA = {0, 0}, math::Vec2 uvB = {0, 1}, math::Vec2 uvC = {1, 1},
            math::Vec2 uvD = {1, 0});
  // The triangle a-b-c facing `front`.
  void triangle(math::Vec3 a, math::Vec3 b, math::Vec3 c, math::Vec3 front);
  // A six-sided block between two horizontal rectangles: the bottom one at height y0 spanning
  // bottomMin..bottomMax in x and z, the top one at y1 spanning topMin..topMax. A box when both
  // match; a tapered nose or a cabin when the top is smaller.
  void block(float y0, math::Vec2 bottomMin, math::Vec2 bottomMax, float y1, math::Vec2 topMin,
             math::Vec2 topMax);
  // A closed cylinder along the x axis centred on `centre` (a wheel), `segments` around.
  void cylinderX(math::Vec3 centre, float radius, float width, int segments);

 private:
  Mesh& mesh_;
  math::Color color_ = math::Color::white();
};
