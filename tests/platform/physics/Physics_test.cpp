/*
 * Exercises the physics module on small scenes built with the PhysicsScene fixture: ray and line
 * queries, trigger entries, debug outlines and the module's creation. Both suite names alias that
 * one fixture, so their tests share its helpers. Query tests place colliders and ask straight
 * away, with no engine step between, so a query must itself take in pending changes. Trigger tests
 * depend on engine.step: they move or switch objects, step, then read what a ContactLog gathered.
 */
#include "platform/physics/Physics.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "tests/platform/physics/physics_scene.hpp"

namespace {

using PhysicsQueries = PhysicsScene;
using TriggerVolumes = PhysicsScene;

// Moves its object by a fixed step through its capsule every frame.
class Driver : public Script {
 public:
  // A displacement per frame, not a speed; a test may change it between steps to turn the object
  // round.
  math::Vec3 step;
  // The object must already carry a CharacterCapsule, since the pointer found is used directly.
  void frameStep() override { sceneObject().getComponent<CharacterCapsule>()->move(step); }
};

}  // namespace

TEST_F(PhysicsQueries, ARayReportsTheFirstHitWithDistancePointNormalAndTag) {
  BoxCollider& near = box("Near", {5, 0, 0}, {1, 4, 4}, "borde");
  box("Far", {9, 0, 0}, {1, 4, 4});
  // The direction has length 2, yet the distance expected is 4.5, so distances are in world units
  // and not multiples of the direction. The near face lies at 5 - 0.5 = 4.5; the far box's face at
  // 8.5 is also within the 20 allowed, so only the ordering keeps it out.
  auto hit = physics().rayCast({0, 0.5f, 0}, {2, 0, 0}, 20);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1, 1e-3f);
  EXPECT_EQ(hit->collider, &near);
  EXPECT_EQ(hit->sceneObject, &near.sceneObject());
  EXPECT_EQ(hit->tag, "borde");
}

TEST_F(PhysicsQueries, ARayStopsAtItsMaximumLength) {
  box("Wall", {5, 0, 0}, {1, 4, 4});
  // The wall's face is at x = 4.5, so lengths 4.4 and 4.6 fall just short of it and just past it.
  EXPECT_FALSE(physics().rayCast({0, 0, 0}, {1, 0, 0}, 4.4f).has_value());
  EXPECT_TRUE(physics().rayCast({0, 0, 0}, {1, 0, 0}, 4.6f).has_value());
  EXPECT_TRUE(physics().rayCast({0, 0, 0}, {1, 0, 0}, INFINITY).has_value());
  // A zero direction yields no hit, although the length is valid.
  EXPECT_FALSE(physics().rayCast({0, 0, 0}, {0, 0, 0}, 10).has_value());
}

TEST_F(PhysicsQueries, ARayFromInsideACapsuleSeesTheWallBehindItNotTheCapsule) {
  BoxCollider& wall = box("Wall", {5, 0, 0}, {1, 4, 4}, "borde");
  CharacterCapsule& c = capsule("Car", {0, 0, 0});
  // The opponents' probes: from the vehicle's position, diagonally forward.
  auto probe = physics().rayCast({0, 1, 0}, {1, 0, 1}, 24);
  // Accepts no hit as well as a hit on something else. On this diagonal the ray is at z = 4.5 when
  // it reaches x = 4.5, beyond the wall's edge at z = 2.
  EXPECT_FALSE(probe.has_value() && probe->collider == &c);
  auto ahead = physics().rayCast({0, 1, 0}, {1, 0, 0}, 24);
  ASSERT_TRUE(ahead.has_value());
  EXPECT_EQ(ahead->collider, &wall);
  EXPECT_NEAR(ahead->distance, 4.5f, 1e-3f);
  // From outside, the same capsule is hit.
  auto fromOutside = physics().rayCast({-5, 1, 0}, {1, 0, 0}, 24);
  ASSERT_TRUE(fromOutside.has_value());
  EXPECT_EQ(fromOutside->collider, &c);
  EXPECT_NEAR(fromOutside->distance, 4.5f, 1e-2f);
}

TEST_F(PhysicsQueries, RaysStartingInsideBoxesSpheresAndCapsulesIgnoreThem) {
  BoxCollider& wall = box("Wall", {5, 0, 0}, {1, 4, 4});
  SceneObject& s = engine.createObject("Sphere");
  s.addComponent<SphereCollider>().radius = 1;
  SceneObject& p = engine.createObject("Post");
  p.setPosition({0, 0, 0.2f});
  p.addComponent<CapsuleCollider>();
  box("Crate", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  // The start lies within the sphere, post and crate at once; the wall is the one collider the ray
  // enters from outside.
  auto hit = physics().rayCast({0, 0, 0}, {1, 0, 0}, 20);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &wall);
}

TEST_F(PhysicsQueries, LayerMasksIncludeAndExcludeLayers) {
  struct Case {
    uint32_t mask;
    const char* expected;  // Name of the object hit, or "" for none.
  };
  box("Ground", {0, -0.5f, 0}, {20, 1, 20}, "calle", 12);
  box("Car", {0, 3, 0}, {1, 1, 1}, "Vehiculo", 8);
  // The ray below falls from y = 10 and meets the car's top at 3.5 before the ground's at 0. The
  // ground is therefore reported only when the mask lacks bit 8 and has bit 12, as here and with
  // 4096, which is 1 << 12.
  const uint32_t notVehicles =
      ~(Physics::layerBit(8) | Physics::layerBit(9) | Physics::layerBit(15));
  for (Case k :
       {Case{Physics::AllLayers, "Car"}, Case{Physics::layerBit(12), "Ground"},
        Case{4096, "Ground"}, Case{notVehicles, "Ground"}, Case{Physics::layerBit(8), "Car"},
        Case{Physics::layerBit(9) | Physics::layerBit(15), ""}, Case{0, ""}}) {
    SCOPED_TRACE(k.mask);
    auto hit = physics().rayCast({0, 10, 0}, {0, -1, 0}, 500, k.mask);
    if (*k.expected == 0) {
      EXPECT_FALSE(hit.has_value());
    } else {
      ASSERT_TRUE(hit.has_value());
      EXPECT_EQ(hit->sceneObject->name, k.expected);
    }
  }
  // The default mask includes every layer.
  auto hit = physics().rayCast({0, 10, 0}, {0, -1, 0}, 500);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->sceneObject->name, "Car");
}

TEST_F(PhysicsQueries, ALineTestHitsOnlyBetweenItsEnds) {
  box("Ground", {0, -0.5f, 0}, {20, 1, 20}, "calle");
  // A wheel probe: straight down over 1.8 units.
  auto close = physics().lineCast({1, 1.5f, 1}, {1, -0.3f, 1});
  ASSERT_TRUE(close.has_value());
  // Measured from the start in world units, not as a fraction of the line: 1.5 down to y = 0,
  // where the fraction would be 1.5 / 1.8.
  EXPECT_NEAR(close->distance, 1.5f, 1e-3f);
  EXPECT_NEAR(close->point.y, 0, 1e-3f);
  EXPECT_NEAR(close->normal.y, 1, 1e-3f);
  // This line ends at y = 0.7, above the ground's top at 0; the next has coinciding ends and no
  // length to hit with.
  EXPECT_FALSE(physics().lineCast({1, 2.5f, 1}, {1, 0.7f, 1}).has_value());
  EXPECT_FALSE(physics().lineCast({1, 1, 1}, {1, 1, 1}).has_value());
}

TEST_F(PhysicsQueries, TriggersAreNotHitByQueries) {
  BoxCollider& zone = box("Zone", {5, 0, 0}, {1, 4, 4});
  zone.isTrigger = true;
  BoxCollider& wall = box("Wall", {8, 0, 0}, {1, 4, 4});
  auto hit = physics().rayCast({0, 0, 0}, {1, 0, 0}, 20);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, &wall);
  // The line crosses the whole zone (x from 4.5 to 5.5) but ends at 6, before the wall's face at
  // 7.5, so any hit would be the trigger.
  EXPECT_FALSE(physics().lineCast({0, 0, 0}, {6, 0, 0}).has_value());
}

TEST_F(PhysicsQueries, QueriesSeeEveryChangeMadeSinceTheLastOneWithinAFrame) {
  BoxCollider& wall = box("Wall", {5, 0, 0}, {1, 4, 4});
  auto ahead = [&] {
    auto hit = physics().rayCast({0, 0.5f, 0}, {1, 0, 0}, 50);
    return hit ? hit->distance : -1.0f;
  };
  EXPECT_NEAR(ahead(), 4.5f, 1e-3f);
  // Asking again with nothing changed must give the same answer.
  EXPECT_NEAR(ahead(), 4.5f, 1e-3f);
  wall.sceneObject().setPosition({8, 0, 0});
  EXPECT_NEAR(ahead(), 7.5f, 1e-3f);
  SceneObject& holder = engine.createObject("Holder");
  wall.sceneObject().setParent(&holder, true);
  // Only the parent moves here. The wall follows from x = 8 to 10, which puts its face at 9.5.
  holder.setPosition({2, 0, 0});
  EXPECT_NEAR(ahead(), 9.5f, 1e-3f);

  // A mesh collider given its mesh between two queries, with nothing moved, counts at once.
  MeshCollider& road = engine.createObject("Road").addComponent<MeshCollider>();
  auto below = [&] {
    auto hit = physics().rayCast({1, 5, 1}, {0, -1, 0}, 10);
    return hit ? hit->distance : -1.0f;
  };
  // An exact comparison works because -1 is the lambda's own marker for no hit. A collider without
  // a mesh is simply not hit.
  EXPECT_EQ(below(), -1.0f);
  // Assigns the field directly instead of calling setMesh, so the change must be noticed by the
  // query. From y = 5 down to the floor at 2 is 3.
  road.mesh = floorMesh(2, 10);
  EXPECT_NEAR(below(), 3, 1e-3f);
  EXPECT_NEAR(ahead(), 9.5f, 1e-3f);
}

TEST_F(PhysicsQueries, TriangleMeshesAreHitFromTheirFrontSideOnly) {
  SceneObject& g = engine.createObject("Road");
  g.tag = "calle";
  MeshCollider& road = g.addComponent<MeshCollider>();
  road.setMesh(floorMesh(0, 10));
  auto fromAbove = physics().rayCast({1, 5, 1}, {0, -1, 0}, 10);
  ASSERT_TRUE(fromAbove.has_value());
  EXPECT_EQ(fromAbove->collider, &road);
  EXPECT_NEAR(fromAbove->distance, 5, 1e-3f);
  EXPECT_NEAR(fromAbove->normal.y, 1, 1e-3f);
  EXPECT_FALSE(physics().rayCast({1, -5, 1}, {0, 1, 0}, 10).has_value());
  // Mirrored, the mesh keeps its front side up.
  g.setLocalScale({-1, 1, 1});
  EXPECT_TRUE(physics().rayCast({1, 5, 1}, {0, -1, 0}, 10).has_value());
  EXPECT_FALSE(physics().rayCast({1, -5, 1}, {0, 1, 0}, 10).has_value());
}

TEST_F(TriggerVolumes, ACapsuleEnteringATriggerIsReportedOnce) {
  BoxCollider& zone = box("FallOut", {5, 1, 0}, {2, 4, 4});
  zone.isTrigger = true;
  ContactLog& zoneLog = log(zone);
  CharacterCapsule& c = capsule("Car", {0, 0, 0});
  ContactLog& carLog = log(c);
  Driver& driver = c.sceneObject().addComponent<Driver>();
  driver.step = {0.1f, 0, 0};

  // 100 frames: the car crosses the zone (x from 3.5 to 6.5 overlaps) and leaves it.
  for (int i = 0; i < 100; ++i) engine.step(Frame);
  // The car spends about 30 frames overlapping the zone, so one entry shows that staying inside is
  // not reported again.
  ASSERT_EQ(zoneLog.triggers.size(), 1u);
  EXPECT_EQ(zoneLog.triggers[0], &c);
  EXPECT_EQ(&zoneLog.triggers[0]->sceneObject(), &c.sceneObject());
  // The entering object hears of it too, with the trigger.
  ASSERT_EQ(carLog.triggers.size(), 1u);
  EXPECT_EQ(carLog.triggers[0], &zone);
  // Passing through a trigger does not count as a solid contact.
  EXPECT_TRUE(carLog.hits.empty());

  // Coming back in is a new entry.
  driver.step = {-0.1f, 0, 0};
  // 40 steps of -0.1 bring the car from about x = 10 to 6, inside the overlap limit of 6.5, and it
  // stops there.
  for (int i = 0; i < 40; ++i) engine.step(Frame);
  EXPECT_EQ(zoneLog.triggers.size(), 2u);
}

TEST_F(TriggerVolumes, EveryEnteringColliderIsReportedAndStaticMeshesAreNot) {
  BoxCollider& zone = box("Zone", {0, 0, 0}, {4, 4, 4});
  zone.isTrigger = true;
  ContactLog& zoneLog = log(zone);
  SceneObject& road = engine.createObject("Road");
  road.addComponent<MeshCollider>().setMesh(floorMesh(0, 10));
  BoxCollider& crate = box("Crate", {10, 0, 0}, {1, 1, 1});
  SceneObject& ball = engine.createObject("Ball");
  ball.setPosition({0, 10, 0});
  ball.addComponent<SphereCollider>();

  engine.step(Frame);
  // The floor at y = 0 already cuts through the zone, which spans -2 to 2, while the crate and
  // ball are still outside.
  EXPECT_TRUE(zoneLog.triggers.empty());
  crate.sceneObject().setPosition({1, 0, 0});
  ball.setPosition({0, 1, 0});
  engine.step(Frame);
  // A second step with both still inside must add no further entries.
  engine.step(Frame);
  ASSERT_EQ(zoneLog.triggers.size(), 2u);
  // Looks the crate up anywhere in the list, so the test does not depend on the order of entries
  // within a step.
  EXPECT_NE(std::find(zoneLog.triggers.begin(), zoneLog.triggers.end(), &crate),
            zoneLog.triggers.end());
}

TEST_F(TriggerVolumes, AColliderDeactivatedInsideATriggerEntersAgainWhenBack) {
  BoxCollider& zone = box("Zone", {0, 0, 0}, {4, 4, 4});
  zone.isTrigger = true;
  ContactLog& zoneLog = log(zone);
  BoxCollider& crate = box("Crate", {0, 0, 0}, {1, 1, 1});
  engine.step(Frame);
  ASSERT_EQ(zoneLog.triggers.size(), 1u);
  crate.sceneObject().setActive(false);
  // This step runs while the crate is inactive, so its absence spans a frame before it returns to
  // the same place.
  engine.step(Frame);
  crate.sceneObject().setActive(true);
  engine.step(Frame);
  EXPECT_EQ(zoneLog.triggers.size(), 2u);
}

TEST_F(TriggerVolumes, ACollidingLayerPairIsNeededToEnter) {
  BoxCollider& zone = box("Zone", {0, 0, 0}, {4, 4, 4}, "Untagged", 15);
  zone.isTrigger = true;
  ContactLog& zoneLog = log(zone);
  box("Crate", {0, 0, 0}, {1, 1, 1}, "Untagged", 8);
  // Must precede the first step, because the two boxes overlap from the start and would otherwise
  // be reported.
  physics().setLayersCollide(15, 8, false);
  engine.step(Frame);
  EXPECT_TRUE(zoneLog.triggers.empty());
  // Nothing moves here: allowing the pair is enough for the existing overlap to count as an entry
  // on the next step.
  physics().setLayersCollide(15, 8, true);
  engine.step(Frame);
  EXPECT_EQ(zoneLog.triggers.size(), 1u);
}

TEST_F(PhysicsQueries, DebugLinesOutlineEveryColliderInTheWorld) {
  box("Wall", {5, 0, 0}, {1, 4, 2});
  CharacterCapsule& c = capsule("Car", {0, 0, 0});
  std::vector<DebugLine> lines;
  physics().collectDebugLines(lines);
  ASSERT_FALSE(lines.empty());
  size_t onBox = 0, onCapsule = 0;
  for (const DebugLine& l : lines) {
    for (math::Vec3 p : {l.from, l.to}) {
      const bool inBox =
          std::fabs(p.x - 5) <= 0.501f && std::fabs(p.y) <= 2.001f && std::fabs(p.z) <= 1.001f;
      // The capsule's position is its base, so it spans y from 0 to 2 with radius 0.5. The small
      // margins in both tests absorb rounding.
      const bool inCapsule = std::hypot(p.x, p.z) <= 0.501f && p.y >= -0.001f && p.y <= 2.001f;
      EXPECT_TRUE(inBox || inCapsule) << p.x << " " << p.y << " " << p.z;
      // Counts line ends, not lines, so 12 edges give 24. The box and capsule regions lie apart,
      // so no point counts twice.
      onBox += inBox;
      onCapsule += inCapsule;
    }
  }
  EXPECT_GE(onBox, 24u);  // At least the 12 edges.
  EXPECT_GT(onCapsule, 0u);

  c.setEnabled(false);
  std::vector<DebugLine> without;
  physics().collectDebugLines(without);
  EXPECT_LT(without.size(), lines.size());
}

TEST_F(PhysicsQueries, TheModuleIsAddedOnceOnFirstUse) {
  // Has to come before any collider is made, as adding the first one brings the module in.
  EXPECT_EQ(engine.module<Physics>(), nullptr);
  box("Wall", {5, 0, 0}, {1, 4, 2});
  Physics* p = engine.module<Physics>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(&Physics::of(engine), p);
  box("Other", {-5, 0, 0}, {1, 4, 2});
  // Brings the module up to date before its colliders are counted, as no query or step has run.
  p->syncTransforms();
  EXPECT_EQ(p->colliderCount(), 2u);
}
