/*
 * Follows a track from its JSON text to its geometry. TrackDescription reads and checks the text,
 * and TrackLayout turns the result into a closed lap of samples from which waypoints, grid slots,
 * meshes, volumes and lamp places are derived. Good tracks are judged by geometry, often by
 * finding the sample nearest to a point and measuring from its centre, forward or right vector.
 * Bad ones must throw a ContentError whose message begins with the file and, for valid JSON, the
 * field at fault. Some tests load the game's own tracks by name, so editing those tracks can
 * change their results.
 */
#include "scenery/TrackLayout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Assets.hpp"

namespace {

// A rounded rectangle about 400 x 200 units.
const char* const Oval = R"({"name": "Oval", "width": 16, "waypointSpacing": 32, "points": [
  {"x": 0, "z": -100}, {"x": 150, "z": -100}, {"x": 200, "z": 0}, {"x": 150, "z": 100},
  {"x": 0, "z": 100}, {"x": -150, "z": 100}, {"x": -200, "z": 0, "bank": 8},
  {"x": -150, "z": -100}]})";

}  // namespace

TEST(TrackLayout, WaypointsSpanTheLapEvenlyAndFaceAlongIt) {
  TrackLayout t(TrackDescription::parse(Oval, "tracks/oval.json"));
  EXPECT_GT(t.length(), 900.0f);
  auto wps = t.waypoints();
  ASSERT_GE(wps.size(), 25u);
  // The index wraps, so the gap from the last waypoint back to the first is held to the same
  // limits around the requested spacing of 32.
  for (size_t i = 0; i < wps.size(); ++i) {
    float gap = math::distance(wps[i].position, wps[(i + 1) % wps.size()].position);
    EXPECT_GT(gap, 25.0f) << i;
    EXPECT_LT(gap, 40.0f) << i;
    // Each faces the next one.
    math::Vec3 toNext = (wps[(i + 1) % wps.size()].position - wps[i].position).normalized();
    // A dot product of 0.9 allows about 26 degrees, which leaves room for the bend between two
    // waypoints.
    EXPECT_GT(math::dot(wps[i].rotation * math::Vec3::forward(), toNext), 0.9f) << i;
  }
  // The first waypoint is on the start line: the first control point.
  EXPECT_NEAR(wps[0].position.x, 0.0f, 0.5f);
  EXPECT_NEAR(wps[0].position.z, -100.0f, 0.5f);
}

TEST(TrackLayout, GridSlotsLieBehindTheStartLineTwoAbreast) {
  TrackLayout t(TrackDescription::parse(Oval, "tracks/oval.json"));
  auto slots = t.gridSlots(4);
  ASSERT_EQ(slots.size(), 4u);
  math::Vec3 forward = t.sampleAt(0).forward;
  // Measured along the forward direction at the start line, a negative value lies behind the line.
  for (auto& s : slots) EXPECT_LT(math::dot(s.position - t.sampleAt(0).centre, forward), -5.0f);
  EXPECT_GT(math::distance(slots[0].position, slots[1].position), 5.0f);
  // Slots 0 and 1 form the front row, so slot 2 opens the row behind them.
  EXPECT_LT(math::dot(slots[2].position - slots[0].position, forward), 0.0f);
}

TEST(TrackLayout, RoadFacesUpAndBarriersFaceTheRoad) {
  TrackLayout t(TrackDescription::parse(Oval, "tracks/oval.json"));
  auto road = t.roadMesh();
  ASSERT_GT(road->triangleCount(), 800u);
  for (size_t i = 0; i < road->indices.size(); i += 3) {
    math::Vec3 a = road->positions[road->indices[i]], b = road->positions[road->indices[i + 1]],
               c = road->positions[road->indices[i + 2]];
    // Clockwise from above: cross(b - a, c - a) points up.
    ASSERT_GT(math::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3;
  }
  auto walls = t.wallMesh();
  // Inner faces point back towards the centre line.
  size_t inward = 0, checked = 0;
  // Vertices are taken in groups of four that share a normal, so the first one stands for its
  // face.
  for (size_t v = 0; v < walls->positions.size(); v += 4) {
    math::Vec3 n = walls->normals[v];
    // A mostly vertical normal belongs to a face that points neither to the road nor away from it,
    // so it is left out of the count.
    if (std::fabs(n.y) > 0.5f) continue;
    ++checked;
    float nearest = 1e9f;
    math::Vec3 toCentre;
    for (auto& s : t.samples()) {
      float d = math::distance(s.centre, walls->positions[v]);
      if (d < nearest) nearest = d, toCentre = s.centre - walls->positions[v];
    }
    // A positive dot product means the normal points to the side where the nearest centre sample
    // lies.
    if (math::dot(n, toCentre) > 0) ++inward;
  }
  EXPECT_NEAR(static_cast<float>(inward) / checked, 0.5f, 0.02f) << "one inner face per outer face";
}

TEST(TrackLayout, BadDescriptionsNameTheField) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The narrow road also has no points, and the width is the field reported. The cut-off text
  // fails before its fields can be read, so its message names none.
  const Case cases[] = {
      {R"({"points": [{"x": 0, "z": 0}, {"x": 10, "z": 0}, {"x": 10, "z": 10}]})",
       "tracks/t.json: field \"points\": a closed track needs at least 4 points"},
      {R"({"points": [{"x": 0, "z": 0}, {"x": 10}, {"x": 10, "z": 10}, {"x": 0, "z": 10}]})",
       "tracks/t.json: field \"points[1].z\": missing"},
      {R"({"points": [{"x": 0, "z": 0}, {"x": "10", "z": 0}, {"x": 10, "z": 10}, {"x": 0, "z": 10}]})",
       "tracks/t.json: field \"points[1].x\": expected a number, got string"},
      {R"({"width": 2, "points": []})",
       "tracks/t.json: field \"width\": a road is between 4 and 60"},
      {R"({"points": [{"x": 0, "z": 0}, {"x": 10, "z": 0, "bank": 45}, {"x": 10, "z": 10}, {"x": 0, "z": 10}]})",
       "tracks/t.json: field \"points[1].bank\": banking stays within 30 degrees"},
      {R"({"pickups": [{"at": 2}], "points": [{"x": 0, "z": 0}, {"x": 10, "z": 0}, {"x": 10, "z": 10}, {"x": 0, "z": 10}]})",
       "tracks/t.json: field \"pickups[0].at\": a lap fraction lies between 0 and 1"},
      {R"({"colour": 1, "points": [{"x": 0, "z": 0}, {"x": 10, "z": 0}, {"x": 10, "z": 10}, {"x": 0, "z": 10}]})",
       "tracks/t.json: field \"colour\": unknown field"},
      {R"({"points": )", "tracks/t.json: not valid JSON"},
  };
  for (const Case& c : cases) {
    try {
      TrackDescription::parse(c.text, "tracks/t.json");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ContentError& e) {
      // rfind with position 0 can match at the very start and nowhere else, so the message must
      // begin with the expected text and may go on after it.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}

namespace {

// The oval with a gap in its right-hand barrier along the far straight, and what may go there.
std::string ovalWith(const std::string& extra) {
  // `extra` is one or more JSON members without a leading comma. They go after the points, in
  // place of the closing brace, which is then put back.
  std::string s = Oval;
  s.pop_back();  // The closing brace.
  return s + ", " + extra + "}";
}

}  // namespace

TEST(TrackLayout, AGapOpensTheBarrierAndItsFallOutVolumeLiesBeyondTheEdgeBelowTheRoad) {
  TrackLayout closed(TrackDescription::parse(Oval, "tracks/oval.json"));
  TrackLayout open(
      TrackDescription::parse(ovalWith(R"("gaps": [{"at": 0.4, "length": 60, "side": "right"}],
                  "triggers": [{"at": 0.41, "length": 45, "kind": "fallout"}])"),
                              "tracks/oval.json"));
  // Both layouts use the same oval, so the smaller number of wall triangles comes from the gap.
  EXPECT_LT(open.wallMesh()->triangleCount(), closed.wallMesh()->triangleCount());
  EXPECT_GT(open.dropMesh()->triangleCount(), 0u);
  EXPECT_GT(open.guardMesh()->triangleCount(), 0u);
  // Side 1 is right and -1 is left. On a lap a little over 1000 units, 0.42 lies some 20 units
  // past the gap's start at 0.4, within its 60, while 0.6 lies some 200 past it.
  EXPECT_TRUE(open.barrierOpen(1, open.length() * 0.42f));
  EXPECT_FALSE(open.barrierOpen(-1, open.length() * 0.42f));
  EXPECT_FALSE(open.barrierOpen(1, open.length() * 0.6f));

  auto volumes = open.falloutVolumes();
  ASSERT_GE(volumes.size(), 4u);  // Short pieces along the edge.
  for (const TrackVolume& v : volumes) {
    // Nearest road point: the volume's inner face lies beyond the kerb, its top below the road.
    const TrackSample* nearest = &open.samples().front();
    for (const TrackSample& s : open.samples())
      if (math::distance(s.centre, v.place.position) <
          math::distance(nearest->centre, v.place.position))
        nearest = &s;
    math::Vec3 to = v.place.position - nearest->centre;
    // Height is dropped so that `across` is the distance sideways from the centre line, positive
    // to the right.
    float across = math::dot(math::Vec3{to.x, 0, to.z}, nearest->right);
    // Sizes are full extents around the centre, so half is taken off to reach the inner face. On
    // this road, 16 wide, that face must be more than 9.2 out.
    EXPECT_GT(across - v.size.x / 2, nearest->width / 2 + 1.2f);
    EXPECT_LT(v.place.position.y + v.size.y / 2, nearest->centre.y - 0.5f);
  }
}

TEST(TrackLayout, PickupsOffTheRoadAndFallOutZonesBehindABarrierAreRejected) {
  struct Case {
    std::string extra;
    const char* message;
  };
  // The edge is 8 from the centre, yet an offset of 7.5 is refused too, while 7 is accepted below:
  // a pickup needs some room inside the edge. A fall-out zone must fit its gap as a whole, so 30
  // units do not fit a gap of 20, and a zone with no gap beside it is refused.
  const Case cases[] = {
      {R"("pickups": [{"at": 0.2}, {"at": 0.3, "offset": 9}])",
       "tracks/t.json: field \"pickups[1].offset\": lies off the road"},
      {R"("pickups": [{"at": 0.2, "offset": -7.5}])",
       "tracks/t.json: field \"pickups[0].offset\": lies off the road"},
      {R"("triggers": [{"at": 0.4, "length": 20, "kind": "fallout"}])",
       "tracks/t.json: field \"triggers[0].at\": the fall-out zone lies off the road"},
      {R"("gaps": [{"at": 0.4, "length": 20, "side": "left"}],
          "triggers": [{"at": 0.4, "length": 30, "kind": "fallout"}])",
       "tracks/t.json: field \"triggers[0].at\": the fall-out zone lies off the road"},
      {R"("gaps": [{"at": 0.4, "length": 20, "side": "up"}])",
       "tracks/t.json: field \"gaps[0].side\": expected \"left\" or \"right\""},
      {R"("triggers": [{"at": 0.4, "kind": "lava"}])",
       "tracks/t.json: field \"triggers[0].kind\": the only kind is \"fallout\""},
      {R"("pickups": [{"at": 0.4, "kind": "Nitro"}])",
       "tracks/t.json: field \"pickups[0].kind\": a pickup is \"Turbo\" or \"Vida\""},
  };
  for (const Case& c : cases) {
    try {
      TrackLayout t(TrackDescription::parse(ovalWith(c.extra), "tracks/t.json"));
      ADD_FAILURE() << "accepted: " << c.extra;
    } catch (const ContentError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << "one line";
    }
  }
  // Within the road, and along the gap: accepted.
  EXPECT_NO_THROW(TrackLayout(
      TrackDescription::parse(ovalWith(R"("pickups": [{"at": 0.3, "offset": 7, "kind": "Vida"}],
                  "gaps": [{"at": 0.4, "length": 40, "side": "left"}],
                  "triggers": [{"at": 0.4, "length": 40, "kind": "fallout"}])"),
                              "tracks/t.json")));
}

TEST(TrackLayout, TheFirstTrackHasPickupsAndAFallOutZoneAlongAGap) {
  TrackLayout t(TrackDescription::load("track1"));
  EXPECT_GE(t.pickupPlaces().size(), 4u);
  EXPECT_FALSE(t.falloutVolumes().empty());
  EXPECT_GT(t.dropMesh()->triangleCount(), 0u);
}

namespace {

// A figure of eight whose two halves cross at the first point, at heights `y0` there and `y1`
// on the way back through it.
std::string figureOfEight(float y0, float y1, const std::string& extra) {
  // Point i lies at x = 300 sin t, z = 150 sin 2t, which is the origin at i = 0 and again half a
  // lap on at i = 8. With y0 = 12 and y1 = 0 the height is 12 at i = 0, 6 at i = 4 and 0 at i = 8.
  std::string points;
  const int n = 16;
  for (int i = 0; i < n; ++i) {
    const float t = 2 * 3.14159265f * static_cast<float>(i) / n;
    // Height eases from y0 at the first pass to y1 at the second and back.
    const float y = y1 + (y0 - y1) * (0.5f + 0.5f * std::cos(t));
    points += (i ? ", " : "") + std::string("{\"x\": ") + std::to_string(300 * std::sin(t)) +
              ", \"z\": " + std::to_string(150 * std::sin(2 * t)) +
              ", \"y\": " + std::to_string(y) + "}";
  }
  // `extra` follows the closing bracket directly, so unless it is empty it has to begin with a
  // comma.
  return "{\"width\": 14, \"points\": [" + points + "]" + extra + "}";
}

}  // namespace

TEST(TrackLayout, ARoadThatMeetsItselfNeedsABridgeThatLiftsOnePartOverTheOther) {
  struct Case {
    float y0, y1;
    const char* bridges;
    bool accepted;
  };
  // The crossing is passed at lap fraction 0 and again at 0.5. On a lap of roughly 1800 units, 120
  // units from 0.95 run over the finish to the first pass, and 120 from 0.45 reach the second,
  // whereas 60 from 0.4 end short of it. A bridge is accepted where it covers the higher pass, and
  // a height of 3 is too little.
  const Case cases[] = {
      {0, 0, "", false},                                               // level crossing
      {12, 0, "", false},                                              // heights apart, no bridge
      {3, 0, R"(, "bridges": [{"at": 0.95, "length": 120}])", false},  // bridge too low
      {12, 0, R"(, "bridges": [{"at": 0.4, "length": 60}])", false},   // bridge elsewhere
      {12, 0, R"(, "bridges": [{"at": 0.95, "length": 120}])", true},
      {0, 12, R"(, "bridges": [{"at": 0.45, "length": 120}])", true},  // the other part over
  };
  for (const Case& c : cases) {
    const std::string text = figureOfEight(c.y0, c.y1, c.bridges);
    try {
      TrackLayout t(TrackDescription::parse(text, "tracks/t.json"));
      EXPECT_TRUE(c.accepted) << "accepted: " << text;
    } catch (const ContentError& e) {
      EXPECT_FALSE(c.accepted) << e.what();
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("tracks/t.json: field \"points[", 0), 0u) << what;
      EXPECT_NE(what.find("meets itself"), std::string::npos) << what;
      EXPECT_EQ(what.find('\n'), std::string::npos) << "one line";
    }
  }
}

TEST(TrackLayout, AGridWiderThanTheRoadIsRejected) {
  struct Case {
    const char* grid;
    bool accepted;
  };
  // The oval is 16 wide: a vehicle 1.2 to each side of its slot fits up to 6.8 from the centre.
  const Case cases[] = {{R"("grid": {"lateral": 6.5})", true},
                        {R"("grid": {"lateral": 7.5})", false},
                        {R"("grid": {"rows": 3, "lateral": 9})", false}};
  for (const Case& c : cases) {
    try {
      // With 7.5 the vehicle reaches 8.7, past the edge at 8; with 6.5 it ends at 7.7.
      TrackLayout t(TrackDescription::parse(ovalWith(c.grid), "tracks/t.json"));
      EXPECT_TRUE(c.accepted) << "accepted: " << c.grid;
    } catch (const ContentError& e) {
      EXPECT_FALSE(c.accepted) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("tracks/t.json: field \"grid.lateral\": grid slot 1 "
                                            "lies off the road",
                                            0),
                0u)
          << e.what();
    }
  }
}

TEST(TrackLayout, EveryLayoutOfTheGameBuildsWithALapAPlayerCanRace) {
  // Filled in the order of the names below: 0 track1, 1 canyon, 2 mountain, 3 city. The checks
  // after the loop rely on that order, and both arrays need a place for each name.
  float widths[4], heights[4];
  int k = 0;
  for (const char* name : {"track1", "canyon", "mountain", "city"}) {
    TrackLayout t(TrackDescription::load(name));
    EXPECT_GT(t.length(), 1000.0f) << name;
    EXPECT_LT(t.length(), 2500.0f) << name;
    EXPECT_GE(t.pickupPlaces().size(), 4u) << name;
    math::Vec3 lo, hi;
    t.bounds(lo, hi);
    widths[k] = t.description().width;
    heights[k++] = hi.y - lo.y;
  }
  // Told apart at a glance: the canyon has a drop, the pass climbs, the city is the widest.
  EXPECT_FALSE(TrackLayout(TrackDescription::load("canyon")).falloutVolumes().empty());
  EXPECT_GT(heights[2], 30.0f);
  EXPECT_GT(widths[3], std::max({widths[0], widths[1], widths[2]}));
}

TEST(TrackLayout, LampsStandOutsideTheBarriersAndNoneOverAGap) {
  TrackLayout t(TrackDescription::parse(ovalWith(R"("scenery": {"lamps": 40},
      "gaps": [{"at": 0.4, "length": 60, "side": "right"}])"),
                                        "tracks/t.json"));
  auto lamps = t.lampPlaces();
  // No lamps at all would pass the loop below, so a minimum is asserted first.
  ASSERT_GT(lamps.size(), 15u);
  for (const TrackPlace& lamp : lamps) {
    float nearest = 1e9f;
    const TrackSample* at = nullptr;
    for (const TrackSample& s : t.samples()) {
      const float d = math::distance(s.centre, lamp.position);
      if (d < nearest) nearest = d, at = &s;
    }
    // Beyond the kerb and the barrier, and turned towards the road.
    EXPECT_GT(nearest, at->width / 2 + 1.8f);
    // On this road, 16 wide, a lamp therefore stands between 9.8 and 12 units from the nearest
    // centre sample.
    EXPECT_LT(nearest, at->width / 2 + 4.0f);
    const math::Vec3 facing = lamp.rotation * math::Vec3::forward();
    EXPECT_GT(math::dot(facing, (at->centre - lamp.position).normalized()), 0.9f);
    const float side = math::dot(lamp.position - at->centre, at->right);
    // Positive is the right-hand side, the one with the gap, so a lamp on the left at the same
    // distance is allowed.
    EXPECT_FALSE(side > 0 && t.barrierOpen(1, at->distance)) << "a lamp over the gap";
  }
  EXPECT_TRUE(TrackLayout(TrackDescription::parse(Oval, "tracks/oval.json")).lampPlaces().empty());
}

TEST(TrackLayout, BanksRunFromARaisedRoadDownToTheGroundAndSceneryStandsBeyondThem) {
  std::string level = Oval;
  // The banked point would tilt the road out of level, so its bank is removed; 11 is the length of
  // the erased text.
  level.erase(level.find(R"(, "bank": 8)"), 11);
  TrackLayout flat(TrackDescription::parse(level, "tracks/oval.json"));
  EXPECT_EQ(flat.embankmentMesh()->triangleCount(), 0u)
      << "a level road on the ground has no banks";

  std::string raised = Oval;
  // The far side of the oval 20 units up.
  raised.replace(raised.find(R"({"x": 150, "z": 100})"), 20, R"({"x": 150, "z": 100, "y": 20})");
  // Two of the three points at z = 100 are raised and the rest stay at 0, so the lap has both high
  // and low stretches.
  raised.replace(raised.find(R"({"x": 0, "z": 100})"), 18, R"({"x": 0, "z": 100, "y": 20})");
  std::string text = raised;
  text.pop_back();
  TrackLayout t(
      TrackDescription::parse(text + R"(, "scenery": {"trees": 60, "seed": 3}})", "tracks/t.json"));
  auto banks = t.embankmentMesh();
  ASSERT_GT(banks->triangleCount(), 0u);
  for (const math::Vec3& p : banks->positions) EXPECT_GE(p.y, t.groundLevel() - 1e-3f);
  for (const math::Vec3& tree : t.sceneryPlaces(60, 1)) {
    EXPECT_FLOAT_EQ(tree.y, t.groundLevel());
    for (const TrackSample& s : t.samples()) {
      // Clear of the bank below the road, which runs out 0.8 per unit of height.
      const float bank = (s.centre.y - t.groundLevel()) * 0.8f;
      // The distance is horizontal, like the bank's reach. Beside a road point 20 above the ground
      // the bank runs out 16, so a tree must be more than 8 + 16 = 24 from that centre.
      const math::Vec3 d{tree.x - s.centre.x, 0, tree.z - s.centre.z};
      ASSERT_GT(d.length(), s.width / 2 + bank) << "a tree in the bank";
    }
  }
}

TEST(TrackLayout, ColoursAndSceneryNumbersOutsideTheirRangeNameTheField) {
  struct Case {
    const char* extra;
    const char* message;
  };
  // The messages are beginnings, so the one for rockScale holds whatever follows "50 is out". The
  // value "#12345g" has the right length but ends in a character that is not a hexadecimal digit.
  const Case cases[] = {
      {R"("look": {"embankment": "brown"})",
       "tracks/t.json: field \"look.embankment\": expected a colour \"#rrggbb\""},
      {R"("look": {"dropFloor": "#12345g"})",
       "tracks/t.json: field \"look.dropFloor\": expected a colour \"#rrggbb\""},
      {R"("look": {"sky": "#123456"})", "tracks/t.json: field \"look.sky\": unknown field"},
      {R"("scenery": {"lamps": 3})",
       "tracks/t.json: field \"scenery.lamps\": lamps stand at least 10 units apart"},
      {R"("scenery": {"rockScale": 50})", "tracks/t.json: field \"scenery.rockScale\": 50 is out"},
      {R"("bridges": [{"at": 1.5}])",
       "tracks/t.json: field \"bridges[0].at\": a lap fraction lies between 0 and 1"},
  };
  for (const Case& c : cases) {
    try {
      TrackDescription::parse(ovalWith(c.extra), "tracks/t.json");
      ADD_FAILURE() << "accepted: " << c.extra;
    } catch (const ContentError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}
