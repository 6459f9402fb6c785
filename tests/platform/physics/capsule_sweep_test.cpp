#include "platform/physics/capsule_sweep.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "tests/platform/physics/track_world.hpp"

namespace {

// Every touch Bullet hands to a sweep's callback, in order, bit for bit.
struct Touch {
  const btCollisionObject* object;
  btScalar fraction;
  btVector3 normal, point;

  bool operator==(const Touch& o) const {
    return object == o.object && fraction == o.fraction && normal == o.normal && point == o.point;
  }
};

// Records every touch; `narrows` says whether a touch shortens the sweep (the nearest-touch
// query the capsule makes) or not (so every triangle Bullet touches is reported).
struct RecordingCallback : btCollisionWorld::ConvexResultCallback {
  explicit RecordingCallback(bool narrows) : narrows_(narrows) {}
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    touches.push_back(
        {r.m_hitCollisionObject, r.m_hitFraction, r.m_hitNormalLocal, r.m_hitPointLocal});
    if (narrows_) m_closestHitFraction = r.m_hitFraction;
    return m_closestHitFraction;
  }
  std::vector<Touch> touches;

 private:
  bool narrows_;
};

// Triangles as processTriangle sees them: three corners.
struct Triangle {
  btVector3 t[3];
};

}  // namespace

TEST(CapsuleSweep, ReportsExactlyWhatBulletsSweepReportsOnATrack) {
  TrackWorld track;
  std::mt19937 random(20240611);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  int sweepsThatTouch = 0;
  constexpr int Sweeps = 3000;
  for (int i = 0; i < Sweeps; ++i) {
    SCOPED_TRACE(i);
    const float radius = uniform(0.3f, 1.2f), cylinder = uniform(0, 1.5f);
    btCapsuleShape capsule(radius, cylinder);
    // Resting on or hovering near the road (sometimes sunk into it, sometimes by a wall), moving
    // mostly sideways as a car does, sometimes up or down a slope.
    const float s = uniform(0, TrackWorld::Segments);
    const float across = uniform(-1, TrackWorld::Width + 1);
    const float clearance = radius + cylinder / 2 + uniform(-0.3f, 0.6f);
    const btVector3 from = track.road(s, across, clearance);
    const float heading = uniform(0, 2 * SIMD_PI), length = uniform(0.001f, 3);
    const btVector3 motion(std::cos(heading) * length, uniform(-0.4f, 0.4f) * length,
                           std::sin(heading) * length);
    for (bool narrows : {true, false}) {
      RecordingCallback bullet(narrows), ours(narrows);
      btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
      a.setOrigin(from);
      b.setOrigin(from + motion);
      track.world().convexSweepTest(&capsule, a, b, bullet);
      capsule_sweep::sweepUpright(track.world(), capsule, from, from + motion, ours);
      ASSERT_EQ(bullet.touches.size(), ours.touches.size());
      for (size_t k = 0; k < bullet.touches.size(); ++k)
        EXPECT_TRUE(bullet.touches[k] == ours.touches[k]) << "touch " << k;
      if (narrows && !bullet.touches.empty()) ++sweepsThatTouch;
    }
  }
  // The comparison means something only if plenty of the sweeps touch the track.
  EXPECT_GT(sweepsThatTouch, Sweeps / 4);
}

TEST(CapsuleSweep, TheCapsulesBoxIsBulletsBitForBitAtAnyPlace) {
  std::mt19937 random(5);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  btCapsuleShape upright(1.08f, 0.4f);
  btCapsuleShapeX sideways(0.5f, 3);
  btCapsuleShapeZ lengthways(0.02f, 70);
  for (const btCapsuleShape* shape :
       {static_cast<btCapsuleShape*>(&upright), static_cast<btCapsuleShape*>(&sideways),
        static_cast<btCapsuleShape*>(&lengthways)})
    for (int i = 0; i < 300; ++i) {
      btTransform place = btTransform::getIdentity();
      // Unturned, turned about the up axis only, and turned any way.
      if (i % 3 == 1) place.setRotation(btQuaternion(btVector3(0, 1, 0), uniform(-4, 4)));
      if (i % 3 == 2)
        place.setRotation(btQuaternion(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), 1));
      place.setOrigin(btVector3(uniform(-900, 900), uniform(-50, 50), uniform(-900, 900)));
      btVector3 lo, hi, ourLo, ourHi;
      shape->getAabb(place, lo, hi);
      capsule_sweep::capsuleBox(*shape, place, ourLo, ourHi);
      EXPECT_EQ(std::memcmp(&lo, &ourLo, 3 * sizeof(btScalar)), 0) << i;
      EXPECT_EQ(std::memcmp(&hi, &ourHi, 3 * sizeof(btScalar)), 0) << i;
    }
}

TEST(CapsuleSweep, UprightBoundsAreBulletsBoundsOfTheSweepBitForBit) {
  // Bullet's steps in convexSweepTest: the turn between the two places, then the box over it.
  auto bullets = [](const btCapsuleShape& shape, const btVector3& from, const btVector3& to,
                    btVector3& lo, btVector3& hi) {
    btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(a, b, 1, linear, angular);
    shape.calculateTemporalAabb(btTransform::getIdentity(), btVector3(0, 0, 0), angular, 1, lo, hi);
  };
  const float huge = std::numeric_limits<float>::max();
  const std::pair<float, float> shapes[] = {{1.08f, 0.4f}, {0.5f, 0},    {0.001f, 30},
                                            {3e4f, 7e4f},  {huge, huge}, {INFINITY, 2}};
  const btVector3 moves[][2] = {{{0, 0, 0}, {0, 0, 0}},
                                {{12.5f, 3, -400}, {13.1f, 2.9f, -399.2f}},
                                {{-1e6f, 0, 1e6f}, {1e6f, 5, -1e6f}}};
  for (const auto& [radius, height] : shapes) {
    btCapsuleShape shape(radius, height);
    for (const auto& move : moves) {
      btVector3 lo, hi, ourLo, ourHi;
      bullets(shape, move[0], move[1], lo, hi);
      capsule_sweep::uprightBounds(shape, ourLo, ourHi);
      EXPECT_EQ(std::memcmp(&lo, &ourLo, 3 * sizeof(btScalar)), 0) << radius << " " << height;
      EXPECT_EQ(std::memcmp(&hi, &ourHi, 3 * sizeof(btScalar)), 0) << radius << " " << height;
    }
  }
}

TEST(CapsuleSweep, LeavesOutOnlyTrianglesOutOfReachOrBehindTheMotion) {
  // A capsule of radius 0.5 and core half-height 0.5 centred 1 above the ground plane (its
  // bottom touching it), moving 1 along +x.
  const capsule_sweep::Motion move{{0, 1, 0}, {1, 1, 0}, {0, 0.5f, 0}, 0.5f};
  struct Case {
    const char* what;
    Triangle triangle;
    bool leftOut;
  };
  const Case cases[] = {
      {"ground far below", {{{-5, -3, -5}, {5, -3, -5}, {0, -3, 5}}}, true},
      {"ceiling far above", {{{-5, 4, -5}, {0, 4, 5}, {5, 4, -5}}}, true},
      {"wall beside, out of reach", {{{-5, 0, 3}, {5, 0, 3}, {0, 3, 3}}}, true},
      {"wall behind, out of reach", {{{-1.2f, 0, -2}, {-1.2f, 0, 2}, {-1.2f, 3, 0}}}, true},
      {"wall behind, sunk into the capsule",
       {{{-0.3f, 0, -2}, {-0.3f, 0, 2}, {-0.3f, 3, 0}}},
       true},
      {"wall ahead within the motion", {{{1.3f, 0, -2}, {1.3f, 3, 0}, {1.3f, 0, 2}}}, false},
      {"wall ahead just past the motion's reach",
       {{{1.6f, 0, -2}, {1.6f, 3, 0}, {1.6f, 0, 2}}},
       true},
      {"ground under the capsule", {{{-5, 0, -5}, {0, 0, 5}, {5, 0, -5}}}, false},
      {"a slab the capsule's axis passes through", {{{-3, 1, -3}, {3, 1, -3}, {0, 1, 3}}}, false},
      {"a ramp rising ahead", {{{0.5f, 0, -3}, {0.5f, 0, 3}, {3, 1.5f, 0}}}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(capsule_sweep::cannotTouch(move, k.triangle.t), k.leftOut);
  }
}

namespace {

// The nearest point Bullet's contact query reports, if any.
struct NearestContact : btCollisionWorld::ContactResultCallback {
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    nearest = std::min(nearest, p.getDistance());
    return 0;
  }
  btScalar nearest = BT_LARGE_FLOAT;
};

}  // namespace

TEST(CapsuleClearance, ACapsuleFoundClearHasNoContactThatNearInBulletsQuery) {
  TrackWorld track;
  std::mt19937 random(99173);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  int clear = 0, notClear = 0;
  constexpr int Placements = 3000;
  for (int i = 0; i < Placements; ++i) {
    SCOPED_TRACE(i);
    const float radius = uniform(0.3f, 1.2f), cylinder = uniform(0, 1.5f);
    const float distance = uniform(0.002f, 0.02f);
    btCapsuleShape shape(radius, cylinder);
    btCollisionObject capsule;
    capsule.setCollisionShape(&shape);
    // Just clear of the road, touching it, sunk into it, or by a wall or the box and sphere.
    const float clearance = radius + cylinder / 2 + uniform(-0.2f, 0.2f);
    btTransform place = btTransform::getIdentity();
    place.setOrigin(track.road(uniform(0, TrackWorld::Segments), uniform(-1, TrackWorld::Width + 1),
                               clearance));
    capsule.setWorldTransform(place);
    NearestContact filter, bullet;
    bullet.m_closestDistanceThreshold = distance;
    if (capsule_sweep::clearOf(track.world(), capsule, filter, distance)) {
      ++clear;
      track.world().contactTest(&capsule, bullet);
      EXPECT_GE(bullet.nearest, distance);
    } else {
      ++notClear;
    }
  }
  // Both answers must come up often for the check to mean something.
  EXPECT_GT(clear, Placements / 5);
  EXPECT_GT(notClear, Placements / 5);
}

TEST(CapsuleClearance, ACapsuleFoundClearOfOtherCapsulesHasNoContactThatNearInBulletsQuery) {
  // Vehicles in a pack: capsules upright or leaning, side by side or end to end, from just
  // overlapping to a little more than the distance apart.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);
  std::mt19937 random(5417);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  auto leaning = [&](float most) {
    const btVector3 axis(uniform(-1, 1), uniform(-0.2f, 0.2f), uniform(-1, 1));
    return axis.fuzzyZero() ? btQuaternion::getIdentity()
                            : btQuaternion(axis.normalized(), uniform(-most, most));
  };
  int clear = 0, notClear = 0;
  constexpr int Placements = 4000;
  for (int i = 0; i < Placements; ++i) {
    SCOPED_TRACE(i);
    const float distance = uniform(0.002f, 0.08f);
    btCapsuleShape mine(uniform(0.5f, 1.2f), uniform(0, 1.5f));
    btCapsuleShape theirs(uniform(0.5f, 1.2f), uniform(0, 1.5f));
    btCollisionObject capsule, other;
    capsule.setCollisionShape(&mine);
    other.setCollisionShape(&theirs);
    const btVector3 here(uniform(-300, 300), uniform(-20, 20), uniform(-300, 300));
    capsule.setWorldTransform(
        btTransform(i % 3 == 0 ? leaning(0.6f) : btQuaternion::getIdentity(), here));
    // Along some way from it, with the gap between the two found by halving to about the
    // distance: a little less, a little more.
    const btVector3 way =
        btVector3(uniform(-1, 1), uniform(-0.7f, 0.7f), uniform(-1, 1)).normalized();
    const btQuaternion turn = i % 2 == 0 ? leaning(0.6f) : btQuaternion::getIdentity();
    auto placeOther = [&](float along) {
      other.setWorldTransform(btTransform(turn, here + way * along));
    };
    auto gap = [&](float along) {
      placeOther(along);
      NearestContact probe;
      probe.m_closestDistanceThreshold = 10;
      world.addCollisionObject(&other);
      world.contactTest(&capsule, probe);
      world.removeCollisionObject(&other);
      return probe.nearest;
    };
    const float wanted = distance + uniform(-0.01f, 0.02f);
    float lo = 0, hi = mine.getRadius() + theirs.getRadius() + mine.getHalfHeight() +
                       theirs.getHalfHeight() + 1;
    for (int k = 0; k < 14; ++k) {
      const float mid = (lo + hi) / 2;
      (gap(mid) < wanted ? lo : hi) = mid;
    }
    placeOther(hi);
    world.addCollisionObject(&capsule);
    world.addCollisionObject(&other);
    NearestContact filter, bullet;
    bullet.m_closestDistanceThreshold = distance;
    if (capsule_sweep::clearOf(world, capsule, filter, distance)) {
      ++clear;
      world.contactTest(&capsule, bullet);
      EXPECT_GE(bullet.nearest, distance);
    } else {
      ++notClear;
    }
    world.removeCollisionObject(&other);
    world.removeCollisionObject(&capsule);
  }
  // Both answers must come up often for the check to mean something.
  EXPECT_GT(clear, Placements / 5);
  EXPECT_GT(notClear, Placements / 5);
}
