#include "scenery/TrackLayout.hpp"

#include <gtest/gtest.h>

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
  for (size_t i = 0; i < wps.size(); ++i) {
    float gap = math::distance(wps[i].position, wps[(i + 1) % wps.size()].position);
    EXPECT_GT(gap, 25.0f) << i;
    EXPECT_LT(gap, 40.0f) << i;
    // Each faces the next one.
    math::Vec3 toNext = (wps[(i + 1) % wps.size()].position - wps[i].position).normalized();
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
  for (auto& s : slots) EXPECT_LT(math::dot(s.position - t.sampleAt(0).centre, forward), -5.0f);
  EXPECT_GT(math::distance(slots[0].position, slots[1].position), 5.0f);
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
  for (size_t v = 0; v < walls->positions.size(); v += 4) {
    math::Vec3 n = walls->normals[v];
    if (std::fabs(n.y) > 0.5f) continue;
    ++checked;
    float nearest = 1e9f;
    math::Vec3 toCentre;
    for (auto& s : t.samples()) {
      float d = math::distance(s.centre, walls->positions[v]);
      if (d < nearest) nearest = d, toCentre = s.centre - walls->positions[v];
    }
    if (math::dot(n, toCentre) > 0) ++inward;
  }
  EXPECT_NEAR(static_cast<float>(inward) / checked, 0.5f, 0.02f) << "one inner face per outer face";
}

TEST(TrackLayout, BadDescriptionsNameTheField) {
  struct Case {
    const char* text;
    const char* message;
  };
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
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
}
