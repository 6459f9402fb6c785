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

// First touch of a sphere of `radius` (> 0) whose centre moves from `from` by `motion` with the
// triangle (a, b, c), from either side, at a fraction of the motion below `before` (pass the
// best touch found so far to skip triangles that cannot beat it); none when it does not touch
// within the motion. A sphere that already touches or overlaps the triangle touches at 0 when it
// moves towards it, and not at all when it moves away or along it. Degenerate triangles are
// treated as their edges.
std::optional<Contact> againstTriangle(const btVector3& from, const btVector3& motion,
                                       btScalar radius, const btVector3& a, const btVector3& b,
                                       const btVector3& c, btScalar before = 2);

// Closest point of the triangle (a, b, c) to p.
btVector3 closestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                 const btVector3& c);

}  // namespace sphere_sweep
