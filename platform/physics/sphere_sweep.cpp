#include "platform/physics/sphere_sweep.hpp"

#include <algorithm>
#include <cmath>

namespace sphere_sweep {

namespace {

constexpr btScalar Tiny = btScalar(1e-12);
// Distance, in world units, by which the swept sphere must stay outside a triangle's edge for
// the edge and corner tests to be passed over; covers float rounding at track sizes.
constexpr btScalar EdgeClearance = btScalar(0.01);

// True when the whole path of the sphere lies beyond the outer side of one of the triangle's
// edges (in its plane), by more than EdgeClearance: no edge or corner of the triangle can then
// be met. `flipped` says the sweep faces the triangle's plane from behind its normal.
bool beyondAnEdge(const btVector3& from, const btVector3& motion, btScalar radius,
                  const TriangleShape& shape, bool flipped) {
  for (const TriangleShape::Edge& e : shape.edges) {
    if (!e.valid) continue;
    // Worked out from the turned normal, the way out comes out the same, unless the third
    // corner gives it no side: then it turns too, and so does the edge's distance along it.
    const bool turned = flipped && e.tied;
    const btVector3 out = turned ? -e.out : e.out;
    const btScalar edge = turned ? -e.at : e.at;
    const btScalar nearest = std::min(from.dot(out), (from + motion).dot(out)) - radius;
    if (nearest > edge + EdgeClearance) return true;
  }
  return false;
}

// Earliest t in [0, 1] at which the point p + d t lies at distance r from the segment e0-e1;
// the point starts farther than r away.
bool againstSegment(const btVector3& p, const btVector3& d, btScalar r, const btVector3& e0,
                    const btVector3& e1, btScalar& t) {
  bool found = false;
  t = 1;
  const btVector3 axis = e1 - e0;
  const btScalar length2 = axis.length2();
  // The round side: distance to the infinite line, then kept within the segment.
  if (length2 > Tiny) {
    const btVector3 u = axis / std::sqrt(length2);
    const btVector3 m = p - e0;
    const btVector3 mPerp = m - u * m.dot(u);
    const btVector3 dPerp = d - u * d.dot(u);
    const btScalar A = dPerp.length2();
    const btScalar B = mPerp.dot(dPerp);
    const btScalar C = mPerp.length2() - r * r;
    const btScalar disc = B * B - A * C;
    if (A > Tiny && C > 0 && B < 0 && disc >= 0) {
      const btScalar s = (-B - std::sqrt(disc)) / A;
      const btScalar along = (m + d * s).dot(u);
      if (s >= 0 && s <= 1 && along >= 0 && along * along <= length2) {
        t = s;
        found = true;
      }
    }
  }
  // The two round ends.
  for (const btVector3* e : {&e0, &e1}) {
    const btVector3 m = p - *e;
    const btScalar dd = d.length2();
    const btScalar b = m.dot(d);
    const btScalar c = m.length2() - r * r;
    const btScalar disc = b * b - dd * c;
    if (dd <= Tiny || c <= 0 || b >= 0 || disc < 0) continue;
    const btScalar s = (-b - std::sqrt(disc)) / dd;
    if (s >= 0 && s <= 1 && (!found || s < t)) {
      t = s;
      found = true;
    }
  }
  return found;
}

btVector3 closestPointOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
  const btVector3 ab = b - a;
  const btScalar l2 = ab.length2();
  if (l2 <= Tiny) return a;
  return a + ab * btClamped((p - a).dot(ab) / l2, btScalar(0), btScalar(1));
}

}  // namespace

btVector3 closestPointOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                                 const btVector3& c) {
  // Voronoi regions of the corners, edges and face, in turn.
  const btVector3 ab = b - a, ac = c - a, ap = p - a;
  const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const btVector3 cp = p - c;
  const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const btScalar sum = va + vb + vc;
  if (std::fabs(sum) <= Tiny) {
    // A degenerate triangle: the nearest of its edges.
    btVector3 best = closestPointOnSegment(p, a, b);
    for (const btVector3& q : {closestPointOnSegment(p, b, c), closestPointOnSegment(p, c, a)})
      if ((q - p).length2() < (best - p).length2()) best = q;
    return best;
  }
  return a + ab * (vb / sum) + ac * (vc / sum);
}

TriangleShape shapeOf(const btVector3& a, const btVector3& b, const btVector3& c) {
  TriangleShape shape;
  shape.normal = (b - a).cross(c - a);
  shape.flat = shape.normal.length2() > Tiny;
  if (!shape.flat) return shape;
  shape.normal.normalize();
  const btVector3 corners[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    const btVector3& p = corners[i];
    const btVector3& q = corners[(i + 1) % 3];
    const btVector3& other = corners[(i + 2) % 3];
    TriangleShape::Edge& e = shape.edges[i];
    btVector3 out = shape.normal.cross(q - p);
    const btScalar length2 = out.length2();
    if (!(length2 > Tiny)) continue;
    e.valid = true;
    out /= std::sqrt(length2);
    const btScalar side = (other - p).dot(out);
    e.tied = !(side > 0) && !(side < 0);
    if (side > 0) out = -out;
    e.out = out;
    e.at = p.dot(out);
  }
  return shape;
}

std::optional<Contact> againstTriangle(const btVector3& from, const btVector3& motion,
                                       btScalar radius, const btVector3& a, const btVector3& b,
                                       const btVector3& c, btScalar before) {
  return againstTriangle(from, motion, radius, a, b, c, shapeOf(a, b, c), before);
}

std::optional<Contact> againstTriangle(const btVector3& from, const btVector3& motion,
                                       btScalar radius, const btVector3& a, const btVector3& b,
                                       const btVector3& c, const TriangleShape& shape,
                                       btScalar before) {
  btVector3 n = shape.normal;
  const bool flat = shape.flat;
  bool flipped = false;
  btScalar distance = 0;
  if (flat) {
    distance = (from - a).dot(n);
    if (distance < 0) {
      n = -n;
      distance = -distance;
      flipped = true;
    }
    // Nothing of the triangle is met before its plane is: skip triangles whose plane is out of
    // reach or met no earlier than a touch already found.
    const btScalar approach = -motion.dot(n);
    if (distance > radius) {
      if (approach <= 0) return std::nullopt;
      const btScalar t = (distance - radius) / approach;
      if (t > 1 || t >= before) return std::nullopt;
    }
  }

  // Already touching: only a motion towards the triangle is stopped, at once.
  if (!flat || distance <= radius) {
    const btVector3 start = closestPointOnTriangle(from, a, b, c);
    const btVector3 away = from - start;
    if (away.length2() <= radius * radius) {
      btVector3 out = away;
      if (out.length2() <= Tiny) {
        if (!flat) return std::nullopt;
        out = motion.dot(n) > 0 ? -n : n;
      }
      out.normalize();
      if (out.dot(motion) >= 0 || before <= 0) return std::nullopt;
      return Contact{0, start, out};
    }
  }

  // The face: the sphere's leading point reaches the plane inside the triangle.
  if (flat && distance > radius) {
    const btScalar t = (distance - radius) / -motion.dot(n);
    const btVector3 q = from + motion * t - n * radius;
    // Inside when q lies on the same side of all three edges (either winding).
    const btScalar s1 = (b - a).cross(q - a).dot(n), s2 = (c - b).cross(q - b).dot(n),
                   s3 = (a - c).cross(q - c).dot(n);
    if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return Contact{t, q, n};
  }

  // Otherwise an edge or a corner is met first, if anything; not when the sphere passes wholly
  // outside one of the edges (most triangles that get this far lie beside the one beneath it).
  if (flat && beyondAnEdge(from, motion, radius, shape, flipped)) return std::nullopt;
  bool found = false;
  btScalar best = std::min(before, btScalar(1) + Tiny);
  const btVector3* corners[4] = {&a, &b, &c, &a};
  for (int i = 0; i < 3; ++i) {
    btScalar t;
    if (againstSegment(from, motion, radius, *corners[i], *corners[i + 1], t) && t < best) {
      best = t;
      found = true;
    }
  }
  if (!found) return std::nullopt;
  const btVector3 centre = from + motion * best;
  const btVector3 q = closestPointOnTriangle(centre, a, b, c);
  btVector3 normal = centre - q;
  if (normal.length2() <= Tiny) return std::nullopt;
  return Contact{best, q, normal.normalized()};
}

}  // namespace sphere_sweep
