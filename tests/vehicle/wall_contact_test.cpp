/*
 * Checks the wall contact rules with tables of inputs and expected results, in the order a
 * collision uses them. A contact normal is sorted into a glancing or head-on hit, and speed
 * decides whether a head-on hit crashes. A glance then yields turn, speed loss, steering and roll
 * for one time step, while a crash yields a flight direction and tilt. The last test covers the
 * waypoint at which a vehicle is put back. The calls take values and return values, so no state
 * carries over between cases.
 */
#include "vehicle/wall_contact.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using math::Vec3;

// A vehicle facing +z: its left is -x, its right +x.
constexpr Vec3 Left{-1, 0, 0};
constexpr Vec3 Right{1, 0, 0};

// A normal in the ground plane `degrees` from the vehicle's left axis, turning towards the back.
Vec3 fromLeft(float degrees) {
  // The 0.25 makes the normal deliberately shorter than unit length, so the angle must not depend
  // on its length. For example, 30 degrees gives (-0.866, 0, -0.5) times 0.25.
  float r = degrees * math::Deg2Rad;
  return Vec3{-std::cos(r), 0, -std::sin(r)} * 0.25f;
}
// The same from the right axis.
Vec3 fromRight(float degrees) {
  float r = degrees * math::Deg2Rad;
  return Vec3{std::cos(r), 0, -std::sin(r)} * 0.25f;
}

}  // namespace

TEST(WallContactSplit, NormalsWithin45DegreesOfASideGlanceAndTheRestAreHeadOn) {
  struct Case {
    const char* what;
    Vec3 choquedireccion;
    bool normalToLeft;
    // Degrees between the normal and the nearer side axis, so 0 is a barrier exactly alongside and
    // 90 is one square to both axes.
    float angle;
    bool headOn;
  };
  // The 44 and 46 degree rows bracket the 45 degree limit on both sides. The last three normals
  // are 90 degrees from both axes, and that tie must come out with normalToLeft false.
  const Case cases[] = {
      {"barrier straight on the right", fromLeft(0), true, 0, false},
      {"barrier on the right, 30 degrees", fromLeft(30), true, 30, false},
      {"barrier on the right, 44 degrees", fromLeft(44), true, 44, false},
      {"barrier on the right, 46 degrees", fromLeft(46), true, 46, true},
      {"barrier straight on the left", fromRight(0), false, 0, false},
      {"barrier on the left, 30 degrees", fromRight(30), false, 30, false},
      {"barrier on the left, 44 degrees", fromRight(44), false, 44, false},
      {"barrier on the left, 46 degrees", fromRight(46), false, 46, true},
      {"barrier dead ahead (counts as the right side)", Vec3{0, 0, -0.25f}, false, 90, true},
      {"barrier behind", Vec3{0, 0, 0.25f}, false, 90, true},
      {"a surface facing up", Vec3{0, 0.25f, 0}, false, 90, true},
  };
  for (const Case& c : cases) {
    wall_contact::Contact k = wall_contact::classify(c.choquedireccion, Left, Right);
    EXPECT_EQ(k.normalToLeft, c.normalToLeft) << c.what;
    EXPECT_NEAR(k.angle, c.angle, 1e-3) << c.what;
    EXPECT_EQ(k.headOn, c.headOn) << c.what;
  }
}

TEST(WallContactSplit, HeadOnCrashesOnlyAboveAThirdOfTopSpeed) {
  struct Case {
    float speed;
    bool crashes;
  };
  // Top speed 300: the line is at 100.
  const Case cases[] = {{300, true}, {120, true}, {100.01f, true}, {100, false},
                        {90, false}, {0, false},  {-5, false}};
  // The comparison is strict: exactly a third of top speed, 100 of 300, does not crash, and
  // neither does a negative speed.
  for (const Case& c : cases)
    EXPECT_EQ(wall_contact::crashes(c.speed, 300), c.crashes) << "speed " << c.speed;
}

TEST(WallGlance, ThirtyDegreesAtFullSpeedTurns450PerSecondAwayAndCostsATenthOfSpeedPerThirdSecond) {
  const float dt = 1.0f / 60;
  struct Case {
    const char* what;
    wall_contact::Contact contact;
    float speed;
    float turn, speedChange, steering, roll;
  };
  // Turn fits angle x 15 x speed / top speed per second: 30 degrees at 300 gives 450, at 150 gives
  // 225. Speed loss fits speed x angle / 9 per second: 300 x 30 / 9 = 1000. Steering keeps its
  // size of 0.5 whatever the angle or speed, so a standing vehicle still gets steering and roll.
  const Case cases[] = {
      {"barrier on the right, full speed",
       {true, 30, false},
       300,
       -450 * dt,
       -300 * 10 * dt / 3,
       -0.5f,
       -30.0f / 180},
      {"barrier on the left, full speed",
       {false, 30, false},
       300,
       450 * dt,
       -300 * 10 * dt / 3,
       0.5f,
       30.0f / 180},
      {"barrier on the right, half speed",
       {true, 30, false},
       150,
       -225 * dt,
       -150 * 10 * dt / 3,
       -0.5f,
       -30.0f / 180},
      {"barrier on the left, 9 degrees",
       {false, 9, false},
       300,
       135 * dt,
       -300 * dt,
       0.5f,
       9.0f / 180},
      {"standing", {true, 30, false}, 0, 0, 0, -0.5f, -30.0f / 180},
  };
  for (const Case& c : cases) {
    wall_contact::Glance g = wall_contact::glance(c.contact, c.speed, 300, dt);
    EXPECT_NEAR(g.turn, c.turn, 1e-4) << c.what;
    EXPECT_NEAR(g.speedChange, c.speedChange, 1e-3) << c.what;
    EXPECT_EQ(g.steering, c.steering) << c.what;
    EXPECT_NEAR(g.roll, c.roll, 1e-6) << c.what;
  }
}

TEST(CrashFlight, IsThrownAlongTheRayWhoseBarrierIsFartherAndLeftForwardOnATie) {
  const Vec3 dirA{1, 0, 1}, dirB{-1, 0, 1};
  const Vec3 normal{0, 0, -0.25f};  // A barrier dead ahead.
  const float speed = 240;          // x 0.0005 / 12 = 0.01.
  struct Case {
    const char* what;
    // Distances to the barrier along dirA and dirB, where 0 means that the ray hit nothing.
    float dA, dB;
    Vec3 along;
    float rotaciony;
  };
  const Case cases[] = {
      {"no barrier within reach on either side", 0, 0, dirB, -1},
      {"only the right-forward ray hits, at 6", 6, 0, dirA, 1},
      {"only the left-forward ray hits, at 6", 0, 6, dirB, -1},
      {"both hit, the right one farther", 9, 3, dirA, 1},
      {"both hit at the same distance", 4, 4, dirB, -1},
  };
  for (const Case& c : cases) {
    wall_contact::Flight f = wall_contact::flight(c.dA, c.dB, dirA, dirB, normal, speed);
    // The normal times 4 is a unit vector, (0, 0, -1), which cancels the forward part of the ray.
    // With dirB the expected movement is (-0.01, 0, 0), straight sideways along the barrier.
    EXPECT_TRUE(math::approxEqual(f.movimiento, (c.along + normal * 4) * 0.01f)) << c.what;
    EXPECT_EQ(f.rotaciony, c.rotaciony) << c.what;
    // 20 / |dA/12 - dB/12| is above 15 for any two distances within the rays' reach of 10.
    EXPECT_EQ(f.rotacionx, 15) << c.what;
  }
}

TEST(CrashFlight, NoseTiltIsTwentyOverTheTwelfthsBetweenTheRaysUpToFifteen) {
  const Vec3 dirA{1, 0, 1}, dirB{-1, 0, 1}, normal{0, 0, -0.25f};
  // 30/12 - 6/12 = 2 and 20 / 2 = 10, below the cap. The next line swaps which ray is farther and
  // expects the same positive tilt; the third has a difference of 1, so 20 is capped to 15.
  EXPECT_FLOAT_EQ(wall_contact::flight(30, 6, dirA, dirB, normal, 300).rotacionx, 10);
  EXPECT_FLOAT_EQ(wall_contact::flight(0, 24, dirA, dirB, normal, 300).rotacionx, 10);
  EXPECT_FLOAT_EQ(wall_contact::flight(12, 0, dirA, dirB, normal, 300).rotacionx, 15);
}

TEST(PutBackWaypoint, TheWaypointAfterTheOneLastReachedOrTheLastOneItself) {
  struct Case {
    int32_t punto, count, child;
  };
  // Waypoint numbers start at 1 and child indices at 0, so punto used as an index already names
  // the following waypoint. Only at the last one must it be held back: index 46 of 46 would be
  // past the end.
  const Case cases[] = {
      {1, 46, 1},    // waypoint 2
      {20, 46, 20},  // waypoint 21
      {45, 46, 45},  // waypoint 46, the last
      {46, 46, 45},  // the last reached: the last itself, not waypoint 1
      {1, 1, 0},     // a path of one waypoint
  };
  for (const Case& c : cases)
    EXPECT_EQ(wall_contact::putBackIndex(c.punto, c.count), c.child)
        << "punto " << c.punto << " of " << c.count;
}
