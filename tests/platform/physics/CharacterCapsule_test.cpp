/*
 * Drives a CharacterCapsule through small scenes with move() and checks where it stops, what
 * contacts and flags it reports and whether it is grounded. move() takes a displacement, so speeds
 * are multiplied by Frame first. Many expected positions follow from an obstacle's face, the
 * capsule's 0.5 radius and its skinWidth. Simple scenes use the fixture's engine, while tests that
 * compare whole scenes build a local Engine for each, so no collider carries over.
 */
#include "platform/physics/CharacterCapsule.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/physics/physics_scene.hpp"

namespace {

using CharacterCapsuleTest = PhysicsScene;

// A blocked capsule comes to rest this far from the surface, so expected positions add or subtract
// it.
float skin(const CharacterCapsule& c) {
  return c.skinWidth;
}

}  // namespace

// Repeats one fall over three floors whose surface lies at y = 0. The capsule's centre sits 1
// above its object's position, so the position itself reads as the height of the feet.
TEST_F(CharacterCapsuleTest, FallingOntoAPlaneBecomesGrounded) {
  for (const char* floor : {"box", "mesh", "mesh facing down"}) {
    SCOPED_TRACE(floor);
    Engine local;
    local.time.frameTime = Frame;
    SceneObject& g = local.createObject("Ground");
    if (std::string(floor) == "box") {
      g.setPosition({0, -0.5f, 0});
      g.addComponent<BoxCollider>().size = {40, 1, 40};
    } else {
      auto mesh = floorMesh(0, 40);
      // Capsules collide with both sides of a triangle, whichever way it was wound.
      if (std::string(floor) == "mesh facing down") mesh->indices = {0, 2, 1, 0, 3, 2};
      g.addComponent<MeshCollider>().setMesh(mesh);
    }
    SceneObject& v = local.createObject("Car");
    v.setPosition({0, 3, 0});
    auto& c = v.addComponent<CharacterCapsule>();
    c.center = {0, 1, 0};

    int frames = 0;
    // Stopping at the first grounded move makes frames count the fall. The limit of 120 ends the
    // loop if the capsule never lands, and the checks below then fail.
    while (!c.isGrounded() && frames < 120) {
      c.move({0, -10 * Frame, 0});
      ++frames;
      if (!c.isGrounded()) {
        EXPECT_GT(v.position().y, 0.0f);
      }
    }
    EXPECT_TRUE(c.isGrounded());
    // 3 units at 10 per second: about 18 frames.
    EXPECT_NEAR(frames, 18, 2);
    EXPECT_NEAR(v.position().y, skin(c), 0.01f);
    // Standing still on the ground keeps it there, grounded.
    for (int i = 0; i < 10; ++i) c.move({0, -10 * Frame, 0});
    EXPECT_TRUE(c.isGrounded());
    EXPECT_NEAR(v.position().y, skin(c), 0.01f);
  }
}

// The wall splits the move (2, 0, 1): x is cut at 1.5 - 0.5 - skin while z keeps its full 1.
// Sliding goes on after the first touch, yet the contact must be logged once.
TEST_F(CharacterCapsuleTest, DrivingIntoAWallAtAnAngleSlidesAlongItAndReportsOneContact) {
  // Wall face at x = 1.5, facing -x.
  BoxCollider& wall = box("Wall", {2, 0, 0}, {1, 10, 40}, "borde");
  CharacterCapsule& c = capsule("Car", {0, 0, 0});
  ContactLog& contacts = log(c);

  const math::Vec3 d{2, 0, 1};
  CollisionFlags flags = c.move(d);

  EXPECT_TRUE(hasAny(flags, CollisionFlags::Sides));
  ASSERT_EQ(contacts.hits.size(), 1u);
  const CapsuleContact& h = contacts.hits[0];
  EXPECT_EQ(h.collider, &wall);
  EXPECT_EQ(h.sceneObject, &wall.sceneObject());
  EXPECT_EQ(h.tag, "borde");
  EXPECT_FALSE(h.isCharacterCapsule);
  EXPECT_NEAR(h.normal.x, -1, 1e-3f);
  EXPECT_NEAR(h.point.x, 1.5f, 0.01f);
  // The normal faces the capsule.
  const math::Vec3 centre = c.sceneObject().position() + c.center;
  EXPECT_GT(math::dot(h.normal, centre - h.point), 0);
  // The contact carries the move as requested, not the part that was made: (2, 0, 1) normalized,
  // with length sqrt(5), about 2.24.
  EXPECT_TRUE(math::approxEqual(h.moveDirection, d.normalized()))
      << h.moveDirection.x << " " << h.moveDirection.y << " " << h.moveDirection.z;
  EXPECT_NEAR(h.moveLength, d.length(), 1e-4f);

  // Stopped a skin's width short of the wall, with the whole forward part of the move kept.
  const math::Vec3 p = c.sceneObject().position();
  EXPECT_NEAR(p.x, 1.5f - 0.5f - skin(c), 0.01f);
  EXPECT_NEAR(p.z, 1.0f, 0.01f);
  EXPECT_NEAR(p.y, 0.0f, 1e-4f);
}

TEST_F(CharacterCapsuleTest, MovingDownOntoTheGroundReportsADownwardMoveDirection) {
  BoxCollider& floor = ground();
  for (math::Vec3 d : {math::Vec3{0, -1, 0}, math::Vec3{0.3f, -1, 0.2f}, math::Vec3{1, -1, 0}}) {
    CharacterCapsule& c = capsule("Car", {0, 0.5f, 0});
    ContactLog& contacts = log(c);
    c.move(d);
    auto onFloor = contacts.hitsOn(&floor);
    ASSERT_EQ(onFloor.size(), 1u);
    // The flattest of the three moves, (1, -1, 0), has a normalized y of about -0.71, so -0.5 is a
    // bound they all meet.
    EXPECT_LT(onFloor[0].moveDirection.y, -0.5f);
    EXPECT_GT(onFloor[0].normal.y, 0.99f);
    EXPECT_TRUE(c.isGrounded());
    // The next capsule starts at the same place, so this one has to be gone at once or they would
    // overlap.
    engine.destroyNow(c.sceneObject());
  }
}

// The move (6, -10, 0) points mostly down, yet the wall contact must give (1, 0, 0), because the
// sideways part is reported apart from the fall. The direction of the whole move would have y near
// -0.86 and read like a landing.
TEST_F(CharacterCapsuleTest, AWallMetWhileFallingReportsTheSidewaysDirection) {
  // The driving step always adds a fall of 10 units per second; walls must still read as walls.
  ground();
  BoxCollider& wall = box("Wall", {2, 0, 0}, {1, 10, 40}, "borde");
  CharacterCapsule& c = capsule("Car", {0, 0, 0});
  settle(c);
  ContactLog& contacts = log(c);
  for (int i = 0; i < 60; ++i) c.move(math::Vec3{6, -10, 0} * Frame);
  auto onWall = contacts.hitsOn(&wall);
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(onWall.empty());
  for (const CapsuleContact& h : onWall) {
    EXPECT_NEAR(h.moveDirection.x, 1, 1e-4f);
    EXPECT_NEAR(h.moveDirection.y, 0, 1e-4f);
  }
  EXPECT_TRUE(c.isGrounded());
  EXPECT_LT(c.sceneObject().position().x, 1.0f);
}

// No stepOffset is set, so these heights bracket the default: it has to let 0.25 through and stop
// 0.6.
TEST_F(CharacterCapsuleTest, ClimbsASmallStepButNotATallOne) {
  struct Case {
    float stepHeight;
    bool climbed;
  };
  for (Case k : {Case{0.1f, true}, Case{0.25f, true}, Case{0.6f, false}, Case{1.5f, false}}) {
    SCOPED_TRACE(k.stepHeight);
    Engine local;
    local.time.frameTime = Frame;
    SceneObject& g = local.createObject("Ground");
    g.setPosition({0, -0.5f, 0});
    g.addComponent<BoxCollider>().size = {40, 1, 40};
    // The step starts at x = 1.
    SceneObject& s = local.createObject("Step");
    // The step spans x from 1 to 11, and raising it by half its height puts its top at stepHeight.
    s.setPosition({6, k.stepHeight / 2, 0});
    s.addComponent<BoxCollider>().size = {10, k.stepHeight, 10};
    SceneObject& v = local.createObject("Car");
    auto& c = v.addComponent<CharacterCapsule>();
    c.center = {0, 1, 0};
    for (int i = 0; i < 10; ++i) c.move({0, -10 * Frame, 0});
    ASSERT_TRUE(c.isGrounded());

    // Sixty frames at 3 units per second make about 3 units, enough to pass 2.5 when the step is
    // climbed. A blocked capsule stays a radius short of the face at x = 1.
    for (int i = 0; i < 60; ++i) c.move(math::Vec3{3, -10, 0} * Frame);
    const math::Vec3 p = v.position();
    if (k.climbed) {
      EXPECT_GT(p.x, 2.5f);
      EXPECT_NEAR(p.y, k.stepHeight + c.skinWidth, 0.01f);
    } else {
      EXPECT_LT(p.x, 1.0f - c.radius + 0.01f);
      EXPECT_NEAR(p.y, c.skinWidth, 0.01f);
    }
    EXPECT_TRUE(c.isGrounded());
  }
}

// The first move stops a at about 0.5 - skin, which leaves a gap of 1 + skin. The second capsule
// then has no room but still reports its contact. Being run into adds nothing to the other
// capsule's log, so each holds one entry.
TEST_F(CharacterCapsuleTest, TwoCapsulesBlockEachOtherAndReportEachOtherAsCapsules) {
  CharacterCapsule& a = capsule("A", {0, 0, 0});
  CharacterCapsule& b = capsule("B", {1.5f, 0, 0});
  ContactLog& aLog = log(a);
  ContactLog& bLog = log(b);

  a.move({1, 0, 0});
  b.move({-1, 0, 0});

  ASSERT_EQ(aLog.hits.size(), 1u);
  ASSERT_EQ(bLog.hits.size(), 1u);
  EXPECT_EQ(aLog.hits[0].sceneObject, &b.sceneObject());
  EXPECT_EQ(aLog.hits[0].collider, &b);
  EXPECT_TRUE(aLog.hits[0].isCharacterCapsule);
  EXPECT_EQ(bLog.hits[0].sceneObject, &a.sceneObject());
  EXPECT_TRUE(bLog.hits[0].isCharacterCapsule);
  EXPECT_EQ(aLog.hits[0].tag, "Vehiculo");
  const float gap = math::distance(a.sceneObject().position(), b.sceneObject().position());
  EXPECT_GE(gap, 2 * 0.5f);
  EXPECT_NEAR(gap, 2 * 0.5f + a.skinWidth, 0.01f);
}

// No slopeLimit is set, so the default has to hold the capsule at 40 degrees and let it slide at
// 60.
TEST_F(CharacterCapsuleTest, StandsOnGentleSlopesAndSlidesDownSteepOnes) {
  struct Case {
    float degrees;
    bool slides;
  };
  for (Case k : {Case{20, false}, Case{40, false}, Case{60, true}}) {
    SCOPED_TRACE(k.degrees);
    Engine local;
    local.time.frameTime = Frame;
    // A slope rising towards +x through the origin.
    SceneObject& slope = local.createObject("Slope");
    slope.setEulerAngles({0, 0, k.degrees});
    slope.addComponent<BoxCollider>().size = {40, 0.2f, 40};
    SceneObject& v = local.createObject("Car");
    v.setPosition({0, 3, 0});
    auto& c = v.addComponent<CharacterCapsule>();
    c.center = {0, 1, 0};
    for (int i = 0; i < 60; ++i) c.move({0, -10 * Frame, 0});
    // The fall from y = 3 takes about 18 of the 60 moves, so this baseline is taken after landing.
    const math::Vec3 rested = v.position();
    for (int i = 0; i < 30; ++i) c.move({0, -10 * Frame, 0});
    const float drift = math::distance(v.position(), rested);
    if (k.slides)
      EXPECT_GT(drift, 0.5f);
    else
      EXPECT_LT(drift, 0.01f);
  }
}

TEST_F(CharacterCapsuleTest, WalksUpAWalkableRampEvenWhenAFrameRisesMoreThanTheStepOffset) {
  // A 30 degree ramp rising towards +x from x = 0, continuing a flat ground.
  ground();
  SceneObject& ramp = engine.createObject("Ramp");
  // The centre lies half the ramp's length up the slope from the origin, so the lower end meets
  // the ground at x = 0. Dropping it by half the 0.2 thickness brings the top face close to ground
  // level there.
  ramp.setPosition(
      {10 * std::cos(30 * math::Deg2Rad), 10 * std::sin(30 * math::Deg2Rad) - 0.1f, 0});
  ramp.setEulerAngles({0, 0, 30});
  ramp.addComponent<BoxCollider>().size = {20, 0.2f, 10};
  CharacterCapsule& c = capsule("Car", {-3, 0, 0});
  settle(c);
  // 40 units per second at 30 frames per second: 0.77 units of rise a frame on the ramp.
  for (int i = 0; i < 15; ++i) c.move(math::Vec3{40, -10, 0} / 30.0f);
  // At x = 5 the ramp is about 5 * tan(30) = 2.9 high, so the two bounds together show a climb,
  // not a drive through the ramp.
  EXPECT_GT(c.sceneObject().position().x, 5.0f);
  EXPECT_GT(c.sceneObject().position().y, 2.5f);
}

TEST_F(CharacterCapsuleTest, VelocityIsTheDisplacementMadeOverTheFrameTime) {
  BoxCollider& wall = box("Wall", {2, 0, 0}, {1, 10, 40});
  (void)wall;
  CharacterCapsule& c = capsule("Car", {0, 0, 0});
  EXPECT_TRUE(math::approxEqual(c.velocity(), math::Vec3::zero()));
  c.move({0.1f, 0, 0.05f});
  EXPECT_NEAR(c.velocity().x, 0.1f / Frame, 1e-2f);
  EXPECT_NEAR(c.velocity().z, 0.05f / Frame, 1e-2f);
  // Against the wall only the sliding part is made.
  c.move({3, 0, 0.5f});
  // From x = 0.1 the capsule is stopped just short of 1, so it makes less than 0.9 of the
  // requested 3.
  EXPECT_LT(c.velocity().x, 1.0f / Frame);
  EXPECT_NEAR(c.velocity().z, 0.5f / Frame, 0.1f);
  // With a zero frame time velocity() must give zero, not a division by zero or the earlier value.
  engine.time.frameTime = 0;
  c.move({0, 0, 0.1f});
  EXPECT_TRUE(math::approxEqual(c.velocity(), math::Vec3::zero()));
}

TEST_F(CharacterCapsuleTest, SettingThePositionTeleportsTheCapsule) {
  CharacterCapsule& c = capsule("Car", {0, 0, 0});
  // No engine step runs before the rays below, so the queries themselves must see the new place.
  c.sceneObject().setPosition({10, 0, 0});
  // Rays see it at its new place and no longer at the old one.
  auto atNew = physics().rayCast({10, 1, -5}, {0, 0, 1}, 10);
  ASSERT_TRUE(atNew.has_value());
  EXPECT_EQ(atNew->collider, &c);
  EXPECT_FALSE(physics().rayCast({0, 1, -5}, {0, 0, 1}, 10).has_value());
  // The next move starts from there and blocks where it is.
  box("Wall", {12, 0, 0}, {1, 10, 40});
  c.move({3, 0, 0});
  EXPECT_NEAR(c.sceneObject().position().x, 11.5f - 0.5f - c.skinWidth, 0.01f);
}

TEST_F(CharacterCapsuleTest, AMoveStartingInsideAColliderPushesTheCapsuleOut) {
  ground();
  CharacterCapsule& c = capsule("Car", {0, -0.4f, 0});
  // Even a zero displacement resolves an overlap: the capsule starts 0.4 below the ground's
  // surface.
  c.move({0, 0, 0});
  EXPECT_GE(c.sceneObject().position().y, 0.0f);
  // Another capsule teleported into it is pushed out by its own next move.
  CharacterCapsule& other = capsule("Other", {0.3f, c.sceneObject().position().y, 0});
  other.move({0, 0, 0});
  math::Vec3 a = c.sceneObject().position(), b = other.sceneObject().position();
  EXPECT_GE(std::hypot(a.x - b.x, a.z - b.z), 2 * 0.5f - 1e-3f);
}

TEST_F(CharacterCapsuleTest, TriggersAndDeactivatedCollidersDoNotBlock) {
  BoxCollider& zone = box("Zone", {2, 0, 0}, {1, 10, 40});
  zone.isTrigger = true;
  BoxCollider& hidden = box("Hidden", {4, 0, 0}, {1, 10, 40});
  hidden.sceneObject().setActive(false);
  BoxCollider& off = box("Off", {6, 0, 0}, {1, 10, 40});
  off.setEnabled(false);
  CharacterCapsule& c = capsule("Car", {0, 0, 0});
  ContactLog& contacts = log(c);
  c.move({8, 0, 0});
  EXPECT_NEAR(c.sceneObject().position().x, 8, 1e-4f);
  EXPECT_TRUE(contacts.hits.empty());

  // Back on, it blocks again.
  hidden.sceneObject().setActive(true);
  c.sceneObject().setPosition({0, 0, 0});
  c.move({8, 0, 0});
  // The reactivated box stops the capsule at its face, x = 3.5, while the trigger at x = 2, met
  // first, still lets it through.
  EXPECT_NEAR(c.sceneObject().position().x, 3.5f - 0.5f - c.skinWidth, 0.01f);
}

TEST_F(CharacterCapsuleTest, LayersThatDoNotCollidePassThroughEachOther) {
  box("Wall", {2, 0, 0}, {1, 10, 40}, "borde", 9);
  CharacterCapsule& c = capsule("Car", {0, 0, 0}, 8);
  physics().setLayersCollide(8, 9, false);
  c.move({4, 0, 0});
  EXPECT_NEAR(c.sceneObject().position().x, 4, 1e-4f);
  // Passing (9, 8) must undo what (8, 9) set, so the order of the pair does not matter.
  physics().setLayersCollide(9, 8, true);
  c.move({-4, 0, 0});
  EXPECT_NEAR(c.sceneObject().position().x, 2.5f + 0.5f + c.skinWidth, 0.01f);
}

TEST_F(CharacterCapsuleTest, ColliderOnTheCapsulesOwnObjectDoesNotBlockIt) {
  CharacterCapsule& c = capsule("Car", {0, 0, 0});
  SceneObject& body = engine.createObject("Body", &c.sceneObject());
  // The child box spans z from -0.2 to 1.8, overlapping the capsule and sticking out ahead of it.
  // It would block the drive along +z if it were not skipped.
  body.setLocalPosition({0, 0.5f, 0.8f});
  body.addComponent<BoxCollider>().size = {1, 1, 2};
  ContactLog& contacts = log(c);
  c.move({0, 0, 2});
  EXPECT_NEAR(c.sceneObject().position().z, 2, 1e-4f);
  EXPECT_TRUE(contacts.hits.empty());
}

TEST_F(CharacterCapsuleTest, ADisabledCapsuleDoesNotMove) {
  CharacterCapsule& c = capsule("Car", {0, 0, 0});
  c.setEnabled(false);
  EXPECT_EQ(c.move({1, 0, 0}), CollisionFlags::None);
  EXPECT_TRUE(math::approxEqual(c.sceneObject().position(), math::Vec3::zero()));
}

TEST_F(CharacterCapsuleTest, MovesRepeatExactly) {
  // Two identical scenes give bit-identical paths.
  auto run = [](std::vector<math::Vec3>& path) {
    Engine e;
    e.time.frameTime = Frame;
    SceneObject& g = e.createObject("Ground");
    g.addComponent<MeshCollider>().setMesh(floorMesh(0, 40));
    SceneObject& w = e.createObject("Wall");
    w.setPosition({3, 0, 0});
    w.setEulerAngles({0, 30, 0});
    w.addComponent<BoxCollider>().size = {1, 4, 20};
    SceneObject& v = e.createObject("Car");
    v.setPosition({0, 1, -4});
    auto& c = v.addComponent<CharacterCapsule>();
    c.center = {0, 1, 0};
    for (int i = 0; i < 200; ++i) {
      c.move(math::Vec3{3, -10, 2} * Frame);
      path.push_back(v.position());
    }
  };
  std::vector<math::Vec3> first, second;
  run(first);
  run(second);
  // Compared without a tolerance: a result that depended on addresses or leftover state could
  // differ in the last bits and grow over 200 moves.
  EXPECT_EQ(first, second);
}
