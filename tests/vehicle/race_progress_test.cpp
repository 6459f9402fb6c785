#include "vehicle/race_progress.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "tests/game_fixture.hpp"

TEST(LapRule, WithSevenWaypointsOnlyTheSecondHalfIntoTheStartZoneCountsALap) {
  // Half of 7 is 3: waypoints 4 to 7 are the second half of the lap.
  struct Case {
    int32_t from, to, lapAfter;
  };
  const Case cases[] = {
      {3, 1, 1}, {3, 2, 1}, {4, 1, 2}, {5, 2, 2},
      {6, 1, 2}, {7, 1, 2}, {7, 2, 2}, {1, 2, 1},  // Through the start zone: nothing.
      {2, 3, 1},                                   // Forward into the first half: nothing.
  };
  for (const Case& c : cases) {
    int32_t punto = c.from, lap = 1;
    race_progress::reach(punto, lap, c.to, 7);
    EXPECT_EQ(lap, c.lapAfter) << "from " << c.from << " to " << c.to;
    EXPECT_EQ(punto, c.to);
  }
}

TEST(LapRule, DrivingTheWrongWayOverTheLineTakesALapAwayAndDrivingOnGivesItBack) {
  int32_t punto = 1, lap = 2;
  race_progress::reach(punto, lap, 7, 7);  // Backwards from 1 to the last waypoint.
  EXPECT_EQ(lap, 1);
  race_progress::reach(punto, lap, 6, 7);
  EXPECT_EQ(lap, 1);
  race_progress::reach(punto, lap, 7, 7);
  race_progress::reach(punto, lap, 1, 7);  // Forward again over the line.
  EXPECT_EQ(lap, 2);
  EXPECT_EQ(punto, 1);
}

TEST(ProgressValue, TheFractionIsTheClosenessToTheNextWaypointAndTurnsNegativeBeyondAThousand) {
  struct Case {
    float distance, fraction;
  };
  for (Case c : {Case{0, 1}, Case{500, 0.5f}, Case{1000, 0}, Case{1500, -0.5f}}) {
    float v = race_progress::value(3, c.distance, 2);
    EXPECT_FLOAT_EQ(v - 20300, c.fraction) << c.distance;
  }
  // A lap outweighs any waypoint of a path under a hundred waypoints.
  EXPECT_GT(race_progress::value(1, 900, 2), race_progress::value(99, 0, 1));
}

TEST(ProgressValue, IsAddedInSinglePrecisionWaypointThenFractionThenLap) {
  // Adding the lap before the fraction would give 22300.666; the standings compare these
  // values exactly, so the order is part of the rule.
  EXPECT_EQ(race_progress::value(123, 333.3f, 1), 22300.668f);
  // At this size a float keeps about a thousandth: a vehicle 0.3 units short of its next
  // waypoint ties with one right at it.
  EXPECT_EQ(race_progress::value(123, 0.3f, 1), race_progress::value(123, 0, 1));
}

TEST(ProgressValue, TheNextWaypointAfterTheLastIsTheFirst) {
  EXPECT_EQ(race_progress::nextIndex(3, 7), 3);
  EXPECT_EQ(race_progress::nextIndex(7, 7), 0);
}

TEST(Place, EqualValuesBothTakeTheWorsePlaceAndAMissKeepsThePlace) {
  const std::vector<float> standings{30100.5f, 20400.25f, 20400.25f, 10200.75f};
  EXPECT_EQ(race_progress::place(standings, 30100.5f, 4), 1);
  EXPECT_EQ(race_progress::place(standings, 20400.25f, 1), 3);
  EXPECT_EQ(race_progress::place(standings, 10200.75f, 1), 4);
  EXPECT_EQ(race_progress::place(standings, 12345.0f, 2), 2);
  EXPECT_EQ(race_progress::place({10, 10, 10, 10}, 0, 1), 1);
}

using WaypointPath = GameTest;

TEST_F(WaypointPath, OnlyTheNumbersOneToNInChildOrderAreAUsablePath) {
  SceneObject& root = engine.createObject("_WayPoints");
  EXPECT_EQ(race_progress::pathProblem(&root), "/_WayPoints: the waypoint path has no waypoints");
  for (const char* name : {"1", "2", "3"}) engine.createObject(name, &root);
  EXPECT_EQ(race_progress::pathProblem(&root), "");

  for (const char* bad : {"3", "02", "two", ""}) {
    root.child(1)->name = bad;
    EXPECT_EQ(race_progress::pathProblem(&root),
              "/_WayPoints/" + std::string(bad) +
                  ": waypoint 2 of 3 must be named \"2\" (waypoints are named 1 to N in child "
                  "order)")
        << bad;
  }
}

TEST_F(WaypointPath, PositionsAreExactlyTheWaypointsOwnWorldPositionsUnderAnyParent) {
  struct Case {
    math::Vec3 position, euler, scale;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
      {{12.5f, -3, 400.25f}, {0, 37, 0}, {1, 1, 1}},
      {{-7, 2, 9}, {11, 203, -17}, {1.5f, 0.75f, 2}},
  };
  for (const Case& c : cases) {
    SceneObject& holder = engine.createObject("Holder");
    holder.setLocalPosition(c.position);
    holder.setLocalEulerAngles(c.euler);
    holder.setLocalScale(c.scale);
    SceneObject& root = engine.createObject("_WayPoints", &holder);
    root.setLocalPosition({3, 1, -2});
    root.setLocalEulerAngles({0, -64, 5});
    for (int i = 0; i < 4; ++i)
      engine.createObject(std::to_string(i + 1), &root)
          .setLocalPosition({31.7f * float(i), 0.3f * float(i), -13.1f * float(i * i)});

    race_progress::PathPoints points;
    points.world = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    auto expectFollows = [&](const char* after) {
      race_progress::waypointPositions(root, points);
      ASSERT_EQ(points.world.size(), 4u) << after;
      for (size_t i = 0; i < points.world.size(); ++i)
        EXPECT_EQ(points.world[i], root.child(i)->position()) << after << ", waypoint " << i;
    };
    expectFollows("the first look");
    expectFollows("nothing moved");
    root.child(2)->setPosition({5, 6, 7});
    expectFollows("one waypoint moved");
    holder.setLocalEulerAngles(c.euler + math::Vec3{0, 90, 0});
    expectFollows("the path's parent turned");
    root.child(0)->setLocalPosition({-0.0f, 0, 0});
    expectFollows("a waypoint moved onto the other zero");
    engine.destroyNow(*root.child(3));
    engine.createObject("4", &root).setLocalPosition({1, 2, 3});
    expectFollows("a waypoint replaced");
    SceneObject& stray = engine.createObject("stray", &holder);
    stray.setLocalPosition({4, 4, 4});
    root.child(1)->setParent(&holder, false);
    stray.setParent(&root, false);
    expectFollows("a waypoint swapped for an object from elsewhere");
    engine.destroyNow(holder);
  }
}

TEST(WaypointReach, TheWaypointsNearAnXHoldEveryOneItsComponentMayReachInChildOrder) {
  const float r = race_progress::Reach;
  const float nan = std::nanf(""), inf = INFINITY;
  const float xs[] = {0,      5,          -r,  r * 1.001f, 40.5f, 40.5f,     -300,
                      1e6f,   1e6f + 64,  nan, inf,        -inf,  -0.0f,     2 * r,
                      3e-39f, r * 1.002f, 123, 90,         -1e9f, 1e9f + 64, 7};
  // A path whose children sit at those x, brought up to date as the vehicles do.
  Engine engine;
  SceneObject& root = engine.createObject("_WayPoints");
  for (size_t i = 0; i < std::size(xs); ++i)
    engine.createObject(std::to_string(i + 1), &root).setLocalPosition({xs[i], 0, 0});
  race_progress::PathPoints kept;
  race_progress::waypointPositions(root, kept);
  std::vector<int32_t> near;
  for (float x : {0.0f, 5.0f, -r, r, 2 * r, -2 * r, 40.5f, 61.0f, 1e6f, 1e6f + 40, 1e9f, -1e9f,
                  500.0f, nan, inf, -inf}) {
    race_progress::waypointsNearX(kept, x, near);
    EXPECT_TRUE(std::is_sorted(near.begin(), near.end())) << x;
    EXPECT_EQ(std::adjacent_find(near.begin(), near.end()), near.end()) << x;
    for (size_t i = 0; i < std::size(xs); ++i) {
      const float wx = kept.world[i].x;
      const bool mayReach =
          !std::isfinite(x) || (!race_progress::surelyOutOfReach(wx - x) && !std::isnan(wx));
      const bool listed = std::find(near.begin(), near.end(), int32_t(i)) != near.end();
      if (mayReach) {
        EXPECT_TRUE(listed) << "x " << x << ", waypoint " << i;
      }
    }
    // Far ones are left out, which is the point of the list.
    if (x == 500.0f) {
      EXPECT_TRUE(near.empty()) << near.size();
    }
  }
}

TEST(WaypointReach, AComponentSurelyOutOfReachNeverBelongsToADistanceInReach) {
  const float r = race_progress::Reach;
  // Just past the margin, with the other components as small as they come: still out of reach.
  for (float x :
       {std::nextafter(r * 1.001f, 100.0f), -std::nextafter(r * 1.001f, 100.0f), 25.0f, -1e30f}) {
    ASSERT_TRUE(race_progress::surelyOutOfReach(x)) << x;
    for (float other : {0.0f, -0.0f, 1e-30f, 0.5f})
      EXPECT_FALSE(math::distance({x, other, other}, {0, 0, 0}) < r) << x << " " << other;
  }
  // Within the margin the full distance decides, and may find it in reach.
  for (float x : {0.0f, r - 0.01f, -(r - 0.01f), r, r * 1.001f})
    EXPECT_FALSE(race_progress::surelyOutOfReach(x)) << x;
  EXPECT_TRUE(math::distance({r - 0.01f, 0, 0}, {0, 0, 0}) < r);
}
