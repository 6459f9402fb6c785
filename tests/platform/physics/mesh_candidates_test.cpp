#include "platform/physics/mesh_candidates.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Assets.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/physics/Physics.hpp"
#include "tests/platform/physics/box_yard.hpp"
#include "tests/platform/physics/track_world.hpp"

namespace {

// One triangle as a callback receives it, bit for bit.
struct Seen {
  int part, index;
  btVector3 corners[3];

  bool operator==(const Seen& o) const {
    return part == o.part && index == o.index && corners[0] == o.corners[0] &&
           corners[1] == o.corners[1] && corners[2] == o.corners[2];
  }
};

struct Recorder : btTriangleCallback {
  void processTriangle(btVector3* t, int part, int index) override {
    seen.push_back({part, index, {t[0], t[1], t[2]}});
  }
  std::vector<Seen> seen;
};

// Every triangle mesh object of a collision world.
std::vector<const btCollisionObject*> meshesOf(btCollisionWorld& world) {
  std::vector<const btCollisionObject*> out;
  for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
    const btCollisionObject* o = world.getCollisionObjectArray()[i];
    if (o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) out.push_back(o);
  }
  return out;
}

// Moves of many capsule-sized box queries and casts near random triangles of each mesh of
// `world`: within a move, the queries drift about as a capsule's do (some beyond the kept box,
// which walks again), and each must hand over exactly Bullet's triangles in Bullet's order. Every
// other move goes on from where the one before ended, with what that one's walks kept, as a
// capsule's next move does. Counts in `found` the queries that met any triangle.
void compareWithBullet(btCollisionWorld& world, unsigned seed, int& found) {
  std::mt19937 random(seed);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random);
  };
  mesh_candidates::MoveCache cache;
  const std::vector<const btCollisionObject*> meshes = meshesOf(world);
  EXPECT_FALSE(meshes.empty());
  std::vector<btVector3> lastCentres(meshes.size());
  for (int move = 0; move < 400; ++move) {
    const bool goesOn = move % 2 == 1;
    if (goesOn)
      cache.nextMove();
    else
      cache.clear();
    mesh_candidates::Widening widening;
    for (int i = 0; i < 3; ++i) {
      widening.below[i] = uniform(0, 1.5f);
      widening.above[i] = uniform(0, 1.5f);
    }
    for (size_t m = 0; m < meshes.size(); ++m) {
      const btCollisionObject* object = meshes[m];
      const auto& mesh = *static_cast<const btBvhTriangleMeshShape*>(object->getCollisionShape());
      // Near a random corner of the mesh (its bounds' random point would mostly miss a road).
      const unsigned char *vertices, *indices;
      int vertexCount, stride, indexStride, faceCount;
      PHY_ScalarType type, indexType;
      mesh.getMeshInterface()->getLockedReadOnlyVertexIndexBase(
          &vertices, vertexCount, type, stride, &indices, indexStride, faceCount, indexType, 0);
      if (type != PHY_FLOAT) {
        ADD_FAILURE() << "meshes here hold floats";
        return;
      }
      const auto* p = reinterpret_cast<const float*>(
          vertices + std::uniform_int_distribution<int>(0, vertexCount - 1)(random) * stride);
      btVector3 centre = btVector3(p[0], p[1], p[2]) * mesh.getMeshInterface()->getScaling() +
                         btVector3(uniform(-1, 1), uniform(-0.5f, 1.5f), uniform(-1, 1));
      mesh.getMeshInterface()->unLockReadOnlyVertexBase(0);
      // Some moves anywhere within the mesh's bounds, mostly far from any triangle (where a
      // barrier's or kerb's index says there is nothing to walk down to).
      if (goesOn) {
        centre = lastCentres[m];
      } else if (move % 4 == 0) {
        btVector3 lo, hi;
        mesh.getAabb(btTransform::getIdentity(), lo, hi);
        centre = btVector3(uniform(lo.x(), hi.x()), uniform(lo.y(), hi.y() + 1),
                           uniform(lo.z(), hi.z()));
      }
      for (int q = 0; q < 8; ++q) {
        SCOPED_TRACE("move " + std::to_string(move) + " query " + std::to_string(q));
        const btVector3 half(uniform(0.3f, 1.5f), uniform(0.3f, 2), uniform(0.3f, 1.5f));
        Recorder bullet, ours;
        // Box queries and casts of a box along a motion take turns, as in a capsule's move.
        if (q % 2 == 0) {
          mesh.processAllTriangles(&bullet, centre - half, centre + half);
          cache.processAllTriangles(object, mesh, ours, centre - half, centre + half, widening);
        } else {
          const float length = uniform(0, 1.5f), heading = uniform(0, 2 * SIMD_PI);
          const btVector3 to =
              centre + btVector3(std::cos(heading) * length, uniform(-0.5f, 0.5f) * length,
                                 std::sin(heading) * length);
          const_cast<btBvhTriangleMeshShape&>(mesh).performConvexcast(&bullet, centre, to, -half,
                                                                      half);
          cache.performConvexcast(object, mesh, ours, centre, to, -half, half, widening);
        }
        ASSERT_EQ(bullet.seen.size(), ours.seen.size());
        for (size_t k = 0; k < bullet.seen.size(); ++k)
          EXPECT_TRUE(bullet.seen[k] == ours.seen[k]) << "triangle " << k;
        if (!bullet.seen.empty()) ++found;
        centre += btVector3(uniform(-0.8f, 0.8f), uniform(-0.4f, 0.4f), uniform(-0.8f, 0.8f));
      }
      lastCentres[m] = centre;
    }
  }
}

}  // namespace

TEST(MeshCandidates, BoxQueriesAndCastsGetExactlyBulletsTrianglesInBulletsOrderOnTrackMeshes) {
  // A built ring road, then the races' own tracks.
  for (const std::string scene :
       {"", "HarbourCircuit", "CanyonCircuit", "MountainCircuit", "CityCircuit"}) {
    SCOPED_TRACE(scene);
    int found = 0;
    if (scene.empty()) {
      TrackWorld track;
      compareWithBullet(track.world(), 11, found);
    } else {
      Engine engine;
      engine.assets.decodePictures = false;
      engine.sceneLoader().loadBuildList(Assets::contentRoot() / "build.json");
      engine.loadScene(scene);
      engine.flushSceneLoads();
      ASSERT_EQ(engine.sceneLoader().lastError, "");
      Physics& physics = Physics::of(engine);
      physics.syncTransforms();
      compareWithBullet(physics.world(), 7, found);
    }
    // The comparison means something only if plenty of the queries meet triangles.
    EXPECT_GT(found, 400);
  }
}

namespace {

// Every object a broadphase query hands over, in order.
struct ObjectRecorder : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    seen.push_back(proxy);
    return true;
  }
  std::vector<const btBroadphaseProxy*> seen;
};

// The same for a ray walk, set up as the capsule's sweep sets it up.
struct RayObjectRecorder : btBroadphaseRayCallback {
  RayObjectRecorder(const btVector3& from, const btVector3& to) {
    const btVector3 d = to - from;
    const btVector3 direction = d.fuzzyZero() ? btVector3(0, 0, 0) : d.normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] =
          direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = direction.dot(d);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    seen.push_back(proxy);
    return true;
  }
  std::vector<const btBroadphaseProxy*> seen;
};

}  // namespace

TEST(MeshCandidates, NearObjectsGetExactlyTheBroadphasesObjectsInItsOrder) {
  // Some of the yard's boxes are moved between moves, so that the broadphase's trees change.
  std::mt19937 random(29);
  BoxYard yard(300, random);
  mesh_candidates::NearObjects near;
  int found = 0, several = 0;
  for (int move = 0; move < 300; ++move) {
    for (int i = 0; i < 10; ++i) {
      btCollisionObject& o = yard.anyBox();
      o.getWorldTransform().setOrigin(o.getWorldTransform().getOrigin() +
                                      btVector3(yard.uniform(-2, 2), 0, yard.uniform(-2, 2)));
      yard.world().updateSingleAabb(&o);
    }
    near.clear();
    mesh_candidates::Widening widening;
    for (int i = 0; i < 3; ++i) {
      widening.below[i] = yard.uniform(0, 1.5f);
      widening.above[i] = yard.uniform(0, 1.5f);
    }
    btVector3 centre = yard.somewhere();
    for (int q = 0; q < 8; ++q) {
      SCOPED_TRACE("move " + std::to_string(move) + " query " + std::to_string(q));
      const btVector3 half(yard.uniform(0.3f, 1.5f), yard.uniform(0.3f, 2),
                           yard.uniform(0.3f, 1.5f));
      std::vector<const btBroadphaseProxy*> bullet, ours;
      if (q % 2 == 0) {
        ObjectRecorder b, o;
        yard.broadphase().aabbTest(centre - half, centre + half, b);
        near.aabbTest(yard.broadphase(), centre - half, centre + half, o, widening);
        bullet = b.seen;
        ours = o.seen;
      } else {
        const float length = yard.uniform(0, 1.5f), heading = yard.uniform(0, 2 * SIMD_PI);
        const btVector3 to =
            centre + btVector3(std::cos(heading) * length, yard.uniform(-0.5f, 0.5f) * length,
                               std::sin(heading) * length);
        RayObjectRecorder b(centre, to), o(centre, to);
        yard.broadphase().rayTest(centre, to, b, -half, half);
        near.rayTest(yard.broadphase(), centre, to, o, -half, half, widening);
        bullet = b.seen;
        ours = o.seen;
      }
      EXPECT_EQ(bullet, ours);
      if (!bullet.empty()) ++found;
      if (bullet.size() > 2) ++several;
      centre += btVector3(yard.uniform(-0.8f, 0.8f), yard.uniform(-0.4f, 0.4f),
                          yard.uniform(-0.8f, 0.8f));
    }
  }
  // The comparison means something only if many queries meet objects, and several at once (so
  // that their order can go wrong).
  EXPECT_GT(found, 1000);
  EXPECT_GT(several, 300);
}
