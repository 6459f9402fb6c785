/*
 * Checks the sweep of a moving sphere against one triangle, first on a fixed right triangle with
 * answers worked out by hand, then on seeded random triangles. The hand-worked cases pin down the
 * fraction of the motion, the touching point and the normal pointing back to the sphere. The
 * random sweeps are judged by sampling the path with closestPointOnTriangle, so that function's
 * own cases must hold for their verdict to count. The last test compares the stored edge data of a
 * shape with the same values computed afresh from both facing normals.
 */
#include "platform/physics/sphere_sweep.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

// A right triangle in the ground plane: corners at the origin, (4, 0, 0) and (0, 0, 4).
const btVector3 A(0, 0, 0), B(4, 0, 0), C(0, 0, 4);

void expectNear(const btVector3& got, const btVector3& want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x(), want.x(), tolerance);
  EXPECT_NEAR(got.y(), want.y(), tolerance);
  EXPECT_NEAR(got.z(), want.z(), tolerance);
}

}  // namespace

TEST(SphereSweep, MeetsTheFaceEdgesAndCornersWhereTheyAre) {
  struct Case {
    const char* what;
    btVector3 from, motion;
    float fraction;
    btVector3 point, normal;
  };
  const float h = 0.70710678f, v = 0.8660254f;  // sin 45 and sin 60 degrees.
  // Radius is 1 throughout. Falling from height 3 by 4, the centre is one radius above the face
  // after 2, so the fraction is 0.5. Past the long edge the centre is 0.5 out horizontally, so it
  // touches at height sqrt(1 - 0.25) = v, after falling 3 - v.
  const Case cases[] = {
      {"down onto the face", {1, 3, 1}, {0, -4, 0}, 0.5f, {1, 0, 1}, {0, 1, 0}},
      {"up onto the face from below", {1, -3, 1}, {0, 4, 0}, 0.5f, {1, 0, 1}, {0, -1, 0}},
      {"down past the long edge",
       {2 + h / 2, 3, 2 + h / 2},
       {0, -4, 0},
       (3 - v) / 4,
       {2, 0, 2},
       {h / 2, v, h / 2}},
      {"sideways into the short edge", {2, 0, -3}, {0, 0, 4}, 0.5f, {2, 0, 0}, {0, 0, -1}},
      {"sideways into a corner", {-3, 0, 0}, {4, 0, 0}, 0.5f, {0, 0, 0}, {-1, 0, 0}},
      {"slanting down onto the face", {1, 2, -1}, {0, -2, 2}, 0.5f, {1, 0, 0}, {0, 1, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto c = sphere_sweep::againstTriangle(k.from, k.motion, 1, A, B, C);
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(c->fraction, k.fraction, 1e-4f);
    expectNear(c->point, k.point, 1e-3f);
    expectNear(c->normal, k.normal, 1e-3f);
    // The touch lies one radius from the centre at that moment.
    const btVector3 centre = k.from + k.motion * c->fraction;
    EXPECT_NEAR((centre - c->point).length(), 1, 1e-3f);
  }
}

TEST(SphereSweep, MissesWhatItDoesNotReach) {
  struct Case {
    const char* what;
    btVector3 from, motion;
  };
  // Each path fails for its own reason: the first ends with the centre at height 1.5, still half a
  // unit out of reach, and the last stays at height 2 all along.
  const Case cases[] = {
      {"stops short of the face", {1, 3, 1}, {0, -1.5f, 0}},
      {"passes beside the triangle", {6, 3, 6}, {0, -6, 0}},
      {"moves away from it", {1, 2, 1}, {0, 3, 0}},
      {"moves parallel above it", {-2, 2, 1}, {8, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_FALSE(sphere_sweep::againstTriangle(k.from, k.motion, 1, A, B, C).has_value());
  }
}

// An overlap at the start gives fraction 0 when the motion goes into the face, but no contact when
// it leads away or slides along it, so an overlapping sphere can still get out.
TEST(SphereSweep, AStartingTouchStopsOnlyMotionTowardsTheTriangle) {
  // The centre 0.5 above the face: overlapping by half the radius.
  auto towards = sphere_sweep::againstTriangle({1, 0.5f, 1}, {0, -1, 0}, 1, A, B, C);
  ASSERT_TRUE(towards.has_value());
  EXPECT_EQ(towards->fraction, 0);
  expectNear(towards->normal, {0, 1, 0});
  EXPECT_FALSE(sphere_sweep::againstTriangle({1, 0.5f, 1}, {0, 1, 0}, 1, A, B, C).has_value());
  EXPECT_FALSE(sphere_sweep::againstTriangle({1, 0.5f, 1}, {1, 0, 0}, 1, A, B, C).has_value());
}

// The touch comes at (3 - 1) / 4 = 0.5. The limit is exclusive: 0.6 lets it through, while a limit
// equal to the touch drops it.
TEST(SphereSweep, TouchesNoEarlierThanAskedAreLeftOut) {
  EXPECT_TRUE(sphere_sweep::againstTriangle({1, 3, 1}, {0, -4, 0}, 1, A, B, C, 0.6f).has_value());
  EXPECT_FALSE(sphere_sweep::againstTriangle({1, 3, 1}, {0, -4, 0}, 1, A, B, C, 0.5f).has_value());
}

TEST(SphereSweep, ClosestPointOnTriangleCoversEveryRegion) {
  struct Case {
    btVector3 p, closest;
  };
  // One point for the face, one for each corner and one for each edge. For the long edge, (3, 1,
  // 3) drops to x + z = 6, beyond the edge's 4, and lands on (2, 0, 2).
  const Case cases[] = {
      {{1, 5, 1}, {1, 0, 1}},  {{-2, 1, -2}, {0, 0, 0}}, {{6, 0, -1}, {4, 0, 0}},
      {{-1, 0, 7}, {0, 0, 4}}, {{2, 0, -3}, {2, 0, 0}},  {{-3, 0, 2}, {0, 0, 2}},
      {{3, 1, 3}, {2, 0, 2}},
  };
  for (const Case& k : cases)
    expectNear(sphere_sweep::closestPointOnTriangle(k.p, A, B, C), k.closest);
}

TEST(SphereSweep, MeetsATriangleExactlyWhenItsPathComesWithinReach) {
  // Against a step-by-step walk along the path: the sphere touches no later than the first step
  // that comes within reach, and misses only triangles no step comes near.
  std::mt19937 random(4242);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  auto point = [&](float extent) {
    return btVector3(uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent));
  };
  constexpr int Steps = 400;
  int touches = 0, misses = 0;
  for (int i = 0; i < 10000; ++i) {
    SCOPED_TRACE(i);
    const btVector3 a = point(2), b = point(2), c = point(2);
    const btScalar radius = uniform(0.2f, 1);
    const btVector3 from = point(3), motion = point(3);
    auto distanceAt = [&](btScalar t) {
      const btVector3 centre = from + motion * t;
      return (centre - sphere_sweep::closestPointOnTriangle(centre, a, b, c)).length();
    };
    // Starts that overlap or nearly do are left out, because a starting touch reports fraction 0
    // or nothing, and the distance there need not equal the radius.
    if (distanceAt(0) <= radius + 0.01f) continue;
    int firstWithin = -1;
    btScalar nearest = distanceAt(0);
    for (int k = 0; k <= Steps; ++k) {
      const btScalar d = distanceAt(btScalar(k) / Steps);
      nearest = std::min(nearest, d);
      // The 0.001 margin keeps a mere graze, which rounding could decide either way, from counting
      // as within reach.
      if (firstWithin < 0 && d < radius - 0.001f) firstWithin = k;
    }
    const auto contact = sphere_sweep::againstTriangle(from, motion, radius, a, b, c);
    if (contact) {
      ++touches;
      EXPECT_NEAR(distanceAt(contact->fraction), radius, 1e-3f);
      if (firstWithin >= 0) {
        // The sweep may touch between two samples but not after the first one within reach: if
        // that is step 100 of 400, the fraction may be at most 0.25 plus the tolerance.
        EXPECT_LE(contact->fraction, btScalar(firstWithin) / Steps + 1e-4f);
      }
    } else {
      ++misses;
      EXPECT_GT(nearest, radius - 0.001f);
    }
  }
  EXPECT_GT(touches, 400);
  EXPECT_GT(misses, 400);
}

TEST(SphereSweep, AShapesEdgesAreTheSameSeenFromEitherSide) {
  // A kept shape is worked out once, from the normal (b - a) x (c - a); a sphere behind the
  // triangle works with the turned normal, and each edge's way out and distance must come out
  // exactly as if worked out from that normal.
  std::mt19937 random(977);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  auto point = [&](float extent) {
    return btVector3(uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent));
  };
  auto bits = [](btScalar v) {
    uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u;
  };
  int edges = 0;
  for (int i = 0; i < 20000; ++i) {
    SCOPED_TRACE(i);
    const btVector3 a = point(2), b = point(2);
    // Some thin, with the third corner almost on the first edge.
    const btVector3 c = i % 4 == 0 ? a + (b - a) * uniform(0, 1) + point(1e-3f) : point(2);
    const sphere_sweep::TriangleShape shape = sphere_sweep::shapeOf(a, b, c);
    if (!shape.flat) continue;
    const btVector3 corners[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      const btVector3 &p = corners[k], &q = corners[(k + 1) % 3], &other = corners[(k + 2) % 3];
      for (const btVector3& n : {shape.normal, -shape.normal}) {
        // The way out worked out from the normal the sweep faces.
        btVector3 out = n.cross(q - p);
        const btScalar length2 = out.length2();
        ASSERT_EQ(length2 > btScalar(1e-12), shape.edges[k].valid);
        if (!shape.edges[k].valid) continue;
        out /= std::sqrt(length2);
        // Makes the direction point away from the third corner, whichever normal it came from.
        if ((other - p).dot(out) > 0) out = -out;
        // When the third corner gives a dot product of exactly zero, the flip above does nothing,
        // so opposite normals leave opposite directions. Such a tied edge needs its kept direction
        // and distance negated for the turned normal; other edges serve both sides as they are.
        const bool turned = n != shape.normal && shape.edges[k].tied;
        const btVector3 kept = turned ? -shape.edges[k].out : shape.edges[k].out;
        const btScalar at = turned ? -shape.edges[k].at : shape.edges[k].at;
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(out[axis], kept[axis]);
        // Adding 1 makes 0 and -0 the same bits, since negating a kept distance can change the
        // sign of a zero.
        EXPECT_EQ(bits(p.dot(out) + 1), bits(at + 1));
        ++edges;
      }
    }
  }
  EXPECT_GT(edges, 50000);
}
