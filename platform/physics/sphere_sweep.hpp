#pragma once
// Exact sweep of a moving sphere against triangles, for the character capsule's straight up
// and down motions over triangle meshes (its rounded ends are spheres). Bullet's general convex
// cast iterates a distance query per triangle; the closed form is many times cheaper and exact.

#include <btBulletCollisionCommon.h>

#include <optional>

namespace sphere_sweep {

// Where a moving sphere first touches a triangle.
struct Contact {
  btScalar fraction = 0;  // Part of the motion made at the touch, 0 to 1.
  btVector3 point;        // Touch point on the triangle.
  btVector3 normal;       // Unit normal from the triangle towards the sphere's centre.
};

// What the sweep works out of a triangle alone, the same for every sphere: its plane's unit
// normal and, for each edge, the unit way out of the triangle in its plane and how far out
// along it the edge lies. A mesh's triangles keep theirs (shapeOf gives the same values every
// time, bit for bit).
struct TriangleShape {
  btVector3 normal{0, 0, 0};  // Unit, when `flat`; (b - a) x (c - a) turned to unit length.
  bool flat = false;          // False for a degenerate triangle (no plane).
  struct Edge {
    btVector3 out{0, 0, 0};  // Unit, in the plane, pointing away from the third corner.
    btScalar at = 0;         // The edge's corners' distance along `out`.
    bool valid = false;      // False for an edge of no length.
    bool tied = false;       // The third corner lies on the edge's line: `out` turns with the
                             // normal the sweep faces.
  } edges[3];
};

// The shape of the triangle (a, b, c).
TriangleShape shapeOf(const btVector3& a, const btVector3& b, const btVector3& c);

// First touch of a sphere of `radius` (> 0) whose centre moves from `from` by `motion` with the
// triangle (a, b, c), from either side, at a fraction of the motion below `before` (pass the
// best touch found so far to skip triangles that cannot beat it); none when it does not touch
// within the motion. A sphere that already touches or overlaps the triangle touches at 0 when it
// moves towards it, and not at all when it moves away or along it. Degenerate triangles are
// treated as their edges.
std::optional<Contact> againstTriangle(const btVector3& from, const btVector3& motion,
                                       btScalar radius, const btVector3& a, const btVector3& b,
                                       const btVector3& c, btScalar before = 2);
// The same, with the triangle's shape as shapeOf(a, b, c) gives it.
std::optional<Contact> againstTriangle(const btVector3& from, const btVector3& motion,
                                       btScalar radius, const btVector3& a, const btVector3& b,
                                       const btVector3& c, const TriangleShape& shape,
                                       btScalar before = 2);

// Closest point of the triangle (a, b, c) to p.
btVector3 closestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                 const btVector3& c);

}  // namespace sphere_sweep
