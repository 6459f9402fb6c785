#include "platform/physics/ray_query.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/physics/mesh_index.hpp"
#include "tests/platform/physics/box_yard.hpp"
#include "tests/platform/physics/track_world.hpp"

namespace {

// Every hit Bullet hands to a ray's callback, in order, bit for bit.
struct Hit {
  const btCollisionObject* object;
  btScalar fraction;
  btVector3 normal;
  int triangle;

  bool operator==(const Hit& o) const {
    return object == o.object && fraction == o.fraction && normal == o.normal &&
           triangle == o.triangle;
  }
};

// Records every hit; `narrows` says whether a hit shortens the ray (the nearest-hit query the
// game makes) or not (so every triangle Bullet hits is reported).
struct RecordingCallback : btCollisionWorld::RayResultCallback {
  RecordingCallback(bool narrows, unsigned flags) : narrows_(narrows) { m_flags = flags; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
    hits.push_back({r.m_collisionObject, r.m_hitFraction, r.m_hitNormalLocal,
                    r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1});
    if (narrows_) m_closestHitFraction = r.m_hitFraction;
    return m_closestHitFraction;
  }
  std::vector<Hit> hits;

 private:
  bool narrows_;
};

}  // namespace

// Each test runs once on the bare mesh and once with its ray index, which the walk reads boxes
// and corners from and which answers rays straight down by column.
class RayQuery : public testing::TestWithParam<bool> {
 protected:
  static void index(btBvhTriangleMeshShape& mesh, std::unique_ptr<mesh_index::MeshIndex>& kept) {
    if (!GetParam()) return;
    kept = std::make_unique<mesh_index::MeshIndex>(mesh);
    mesh.setUserPointer(kept.get());
  }
};

INSTANTIATE_TEST_SUITE_P(BareAndIndexed, RayQuery, testing::Bool());

TEST_P(RayQuery, ReportsExactlyWhatBulletsRayTestReportsOnATrack) {
  TrackWorld track;
  std::unique_ptr<mesh_index::MeshIndex> kept;
  index(track.mesh(), kept);
  std::mt19937 random(7151);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  int raysThatHit = 0, raysWithSeveralHits = 0;
  constexpr int Rays = 4000;
  for (int i = 0; i < Rays; ++i) {
    SCOPED_TRACE(i);
    // The game's rays: ground rays straight down (some very long) and almost so, probes along
    // the road at car height, and rays across the ring that pass both sides.
    const btVector3 from = track.road(uniform(0, TrackWorld::Segments),
                                      uniform(-2, TrackWorld::Width + 2), uniform(-0.5f, 3));
    btVector3 to;
    switch (i % 4) {
      case 0:
        to = from + btVector3(uniform(-0.1f, 0.1f), -uniform(1, 500), uniform(-0.1f, 0.1f));
        break;
      case 3:
        to = from - btVector3(0, uniform(0.5f, 500), 0);
        break;
      case 1: {
        const float heading = uniform(0, 2 * SIMD_PI);
        to = from +
             btVector3(std::cos(heading), uniform(-0.2f, 0.2f), std::sin(heading)) * uniform(1, 40);
        break;
      }
      default:
        to = track.road(uniform(0, TrackWorld::Segments), uniform(0, TrackWorld::Width),
                        uniform(-3, 3));
    }
    for (unsigned flags : {0u, unsigned(btTriangleRaycastCallback::kF_FilterBackfaces)}) {
      for (bool narrows : {true, false}) {
        RecordingCallback bullet(narrows, flags), ours(narrows, flags);
        track.world().rayTest(from, to, bullet);
        ray_query::rayTest(track.world(), from, to, ours);
        ASSERT_EQ(bullet.hits.size(), ours.hits.size());
        for (size_t k = 0; k < bullet.hits.size(); ++k)
          EXPECT_TRUE(bullet.hits[k] == ours.hits[k]) << "hit " << k;
        if (narrows && flags == 0 && !bullet.hits.empty()) ++raysThatHit;
        if (!narrows && flags == 0 && bullet.hits.size() > 1) ++raysWithSeveralHits;
      }
    }
  }
  // The comparison means something only if many rays hit, and many pass several surfaces (so
  // the walk has boxes past the nearest hit to skip).
  EXPECT_GT(raysThatHit, Rays / 2);
  EXPECT_GT(raysWithSeveralHits, Rays / 20);
}

TEST_P(RayQuery, GivesBulletsHitsWhereTrianglesTie) {
  // A flat floor of unit squares, each two triangles: a ray through a shared edge or corner
  // hits several triangles at exactly the same fraction, and Bullet's nearest-hit callback keeps
  // the first its tree walk meets, so a walk that visits them in another order, or skips one
  // as no nearer, reports another triangle.
  btTriangleMesh triangles;
  constexpr int Squares = 24;
  for (int x = 0; x < Squares; ++x)
    for (int z = 0; z < Squares; ++z) {
      const btVector3 a(x, 0, z), b(x + 1, 0, z), c(x + 1, 0, z + 1), d(x, 0, z + 1);
      triangles.addTriangle(a, c, b);
      triangles.addTriangle(a, d, c);
    }
  btBvhTriangleMeshShape mesh(&triangles, true);
  std::unique_ptr<mesh_index::MeshIndex> kept;
  index(mesh, kept);
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);
  btCollisionObject floor;
  floor.setCollisionShape(&mesh);
  world.addCollisionObject(&floor);
  int tied = 0;
  // Quarter-square points, from a square beyond one edge of the floor to one beyond the other.
  for (int i = -4; i <= 4 * Squares + 4; ++i) {
    for (int j = -4; j <= 4 * Squares + 4; j += 3) {
      SCOPED_TRACE(testing::Message() << i << ", " << j);
      // Straight down, and slanting across several squares, through quarter-square points.
      const btVector3 through(i * 0.25f, 0, j * 0.25f);
      for (const btVector3& from : {through + btVector3(0, 3, 0), through + btVector3(-2, 2, 1)}) {
        const btVector3 to = from + (through - from) * 2;
        for (bool narrows : {true, false}) {
          RecordingCallback bullet(narrows, 0), ours(narrows, 0);
          world.rayTest(from, to, bullet);
          ray_query::rayTest(world, from, to, ours);
          ASSERT_EQ(bullet.hits.size(), ours.hits.size());
          for (size_t k = 0; k < bullet.hits.size(); ++k)
            EXPECT_TRUE(bullet.hits[k] == ours.hits[k]) << "hit " << k;
          if (!narrows && bullet.hits.size() > 1 &&
              bullet.hits[0].fraction == bullet.hits[1].fraction)
            ++tied;
        }
      }
    }
  }
  // The check means something only if many rays meet triangles at exactly the same fraction.
  EXPECT_GT(tied, 100);
}

TEST(RayQuery, AKeptFaceGivesBulletsTriangleTestBitForBit) {
  // Bullet's own test of one triangle against ours from the triangle's kept face: the same hits,
  // fractions and normals, for every flag the queries use, front and back faces, rays that end
  // short of the plane or graze an edge, and thin triangles.
  struct Recorder : btTriangleRaycastCallback {
    Recorder(const btVector3& from, const btVector3& to, unsigned flags)
        : btTriangleRaycastCallback(from, to, flags) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int) override {
      hits.push_back({nullptr, fraction, normal, 0});
      return fraction;
    }
    std::vector<Hit> hits;
  };
  std::mt19937 random(5150);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  auto point = [&](float extent) {
    return btVector3(uniform(-extent, extent), uniform(-extent, extent), uniform(-extent, extent));
  };
  int hits = 0;
  for (int i = 0; i < 50000; ++i) {
    SCOPED_TRACE(i);
    btVector3 corners[3] = {point(3), point(3), point(3)};
    if (i % 8 == 0) corners[2] = corners[0] + (corners[1] - corners[0]) * 0.5f + point(1e-3f);
    const mesh_index::RayFace face = mesh_index::RayFace::of(corners[0], corners[1], corners[2]);
    // Through a point of the triangle (some just outside an edge) or anywhere.
    const btVector3 through =
        i % 2 == 0 ? corners[0] * 0.4f + corners[1] * 0.3f + corners[2] * uniform(0.25f, 0.35f)
                   : point(3);
    const btVector3 from = through + point(4);
    const btVector3 to = from + (through - from) * uniform(0.5f, 3);
    const unsigned flags = i % 3 == 0 ? 0u
                           : i % 3 == 1
                               ? unsigned(btTriangleRaycastCallback::kF_FilterBackfaces)
                               : unsigned(btTriangleRaycastCallback::kF_KeepUnflippedNormal);
    Recorder bullet(from, to, flags), ours(from, to, flags);
    const btScalar limit = i % 5 == 0 ? uniform(0, 1) : 1;
    bullet.m_hitFraction = ours.m_hitFraction = limit;
    bullet.processTriangle(corners, 0, 0);
    ray_query::processKeptTriangle(ours, corners, face, 0, 0);
    ASSERT_EQ(bullet.hits.size(), ours.hits.size());
    if (bullet.hits.empty()) continue;
    ++hits;
    EXPECT_TRUE(bullet.hits[0] == ours.hits[0]);
    EXPECT_EQ(bullet.m_hitFraction, ours.m_hitFraction);
  }
  EXPECT_GT(hits, 5000);

  // Cases a random ray hardly ever makes: no area, a ray in the plane or starting or ending on
  // it, a hit exactly at the limit, ends that are not numbers.
  const btVector3 a(0, 0, 0), b(4, 0, 0), c(0, 0, 4);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    btVector3 corners[3], from, to;
    btScalar limit;
  };
  const Case cases[] = {
      {{a, b, b * 0.5f}, {1, 1, 0}, {1, -1, 0}, 1}, {{a, a, a}, {0, 1, 0}, {0, -1, 0}, 1},
      {{a, b, c}, {-1, 0, 1}, {5, 0, 1}, 1},        {{a, b, c}, {1, 0, 1}, {1, -1, 1}, 1},
      {{a, b, c}, {1, 1, 1}, {1, 0, 1}, 1},         {{a, b, c}, {1, 1, 1}, {1, -1, 1}, 0.5f},
      {{a, b, c}, {2, 1, 2}, {2, -1, 2}, 1},        {{a, b, c}, {nan, 1, 1}, {1, -1, 1}, 1},
      {{a, b, c}, {1, 1, 1}, {1, nan, 1}, 1},
  };
  for (const Case& k : cases)
    for (const unsigned flags : {0u, unsigned(btTriangleRaycastCallback::kF_FilterBackfaces)}) {
      SCOPED_TRACE(testing::Message() << k.from.x() << "," << k.from.y() << " to " << k.to.x()
                                      << "," << k.to.y() << " limit " << k.limit);
      const mesh_index::RayFace face =
          mesh_index::RayFace::of(k.corners[0], k.corners[1], k.corners[2]);
      // Both ways along the segment: from the front and from the back.
      for (const auto& [from, to] : {std::pair{k.from, k.to}, std::pair{k.to, k.from}}) {
        Recorder bullet(from, to, flags), ours(from, to, flags);
        bullet.m_hitFraction = ours.m_hitFraction = k.limit;
        btVector3 corners[3] = {k.corners[0], k.corners[1], k.corners[2]};
        bullet.processTriangle(corners, 0, 0);
        ray_query::processKeptTriangle(ours, k.corners, face, 0, 0);
        ASSERT_EQ(bullet.hits.size(), ours.hits.size());
        if (!bullet.hits.empty()) {
          EXPECT_TRUE(bullet.hits[0] == ours.hits[0]);
        }
      }
    }
}

namespace {

// Every object a broadphase ray walk hands over, in order, with the ray set up as a world ray
// test sets it up.
struct ObjectRecorder : btBroadphaseRayCallback {
  ObjectRecorder(const btVector3& from, const btVector3& to) {
    btVector3 direction = to - from;
    direction.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] =
          direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = direction.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    seen.push_back(proxy);
    return true;
  }
  std::vector<const btBroadphaseProxy*> seen;
};

}  // namespace

TEST(RayQuery, TheBroadphaseWalkMeetsBulletsObjectsInBulletsOrder) {
  // Some of the yard's boxes are moved between rays, so that the broadphase's trees change.
  std::mt19937 random(41);
  BoxYard yard(300, random);
  std::vector<const btDbvtNode*> stack;
  int several = 0;
  for (int ray = 0; ray < 2000; ++ray) {
    btCollisionObject& moved = yard.anyBox();
    moved.getWorldTransform().setOrigin(yard.somewhere());
    yard.world().updateSingleAabb(&moved);
    const btVector3 from = yard.somewhere();
    btVector3 to;
    switch (ray % 4) {
      case 0:  // Straight down, as the ground and shadow rays go.
        to = from - btVector3(0, yard.uniform(0.5f, 500), 0);
        break;
      case 1:  // Along one axis only.
        to = from;
        to[ray % 3] += yard.uniform(-30, 30);
        break;
      default:
        to = from + btVector3(yard.uniform(-30, 30), yard.uniform(-2, 2), yard.uniform(-30, 30));
    }
    SCOPED_TRACE("ray " + std::to_string(ray));
    ObjectRecorder bullet(from, to), ours(from, to);
    yard.broadphase().rayTest(from, to, bullet);
    ray_query::walkBroadphase(yard.broadphase(), from, ours, stack);
    EXPECT_EQ(bullet.seen, ours.seen);
    if (bullet.seen.size() > 2) ++several;
  }
  // The comparison means something only if many rays meet several objects, whose order can
  // then go wrong.
  EXPECT_GT(several, 500);
}

#if defined(__SSE2__)
namespace {

// Every leaf a walk hands over, in order.
struct LeafRecorder : btNodeOverlapCallback {
  void processNode(int part, int triangle) override { seen.emplace_back(part, triangle); }
  std::vector<std::pair<int, int>> seen;
};

}  // namespace

TEST(RayQuery, TheWideWalkMeetsTheLeavesBulletsWalkMeets) {
  // Along any segment, before any hit (Bullet's own walk of its tree is the measure) and with a
  // nearest hit standing, which both walks must skip past alike.
  TrackWorld track;
  mesh_index::MeshIndex index(track.mesh());
  ASSERT_FALSE(index.wide().empty());
  btQuantizedBvh& bvh = *track.mesh().getOptimizedBvh();
  std::mt19937 random(613);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  int several = 0;
  for (int i = 0; i < 3000; ++i) {
    SCOPED_TRACE(i);
    // The game's rays in mesh space: probes along the road at car height, rays across the ring
    // and slanting ground rays.
    const btTransform toMesh = TrackWorld::meshPlace().inverse();
    const btVector3 from =
        toMesh * track.road(uniform(0, TrackWorld::Segments), uniform(-2, TrackWorld::Width + 2),
                            uniform(-0.5f, 3));
    btVector3 to;
    if (i % 3 == 0) {
      to = toMesh * track.road(uniform(0, TrackWorld::Segments), uniform(0, TrackWorld::Width),
                               uniform(-3, 3));
    } else {
      const float heading = uniform(0, 2 * SIMD_PI);
      to = from +
           btVector3(std::cos(heading), uniform(-0.5f, 0.2f), std::sin(heading)) * uniform(1, 40);
    }
    for (const btScalar nearest : {btScalar(1), uniform(0, 1), uniform(0, 0.2f)}) {
      LeafRecorder bullet, tree, wide;
      auto record = [](LeafRecorder& r) {
        return [&r](int part, int triangle) { r.processNode(part, triangle); };
      };
      ray_query::walkTree(bvh, &index, from, to, nearest, record(tree));
      ASSERT_TRUE(ray_query::walkWide(bvh, index, from, to, nearest, record(wide)));
      if (nearest == 1) {
        bvh.reportRayOverlappingNodex(&bullet, from, to);
        EXPECT_EQ(bullet.seen, tree.seen);
      }
      EXPECT_EQ(tree.seen, wide.seen);
      if (wide.seen.size() > 2) ++several;
    }
  }
  // The comparison means something only if many walks meet several leaves.
  EXPECT_GT(several, 2000);
}
#endif
