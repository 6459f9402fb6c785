#include "race/RaceReport.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/SceneLoader.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "race/Autopilot.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "tests/platform/content_dir.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

constexpr const char* OvalTrack = R"({
  "name": "Test Oval", "width": 16, "wallHeight": 2.2, "waypointSpacing": 32,
  "points": [{"x": 0, "z": -60}, {"x": 120, "z": -60}, {"x": 180, "z": 0},
             {"x": 120, "z": 60}, {"x": 0, "z": 60}, {"x": -60, "z": 0}],
  "pickups": [{"at": 0.3}, {"at": 0.7}],
  "grid": {"rows": 2, "spacing": 9, "lateral": 3.6}
})";

// A two-lap circuit race on the oval: the player's vehicle and one opponent, the camera rig
// with the standings, and a finish screen.
constexpr const char* OvalRace = R"({"objects": [
  {"name": "Track", "components": [{"type": "TrackBuilder", "fields": {
    "track": "oval", "grid": ["/Rival"], "candidates": ["/Player"]}}]},
  {"name": "_MainGame", "components": [{"type": "Main", "fields": {"Laps": 2}}]},
  {"name": "Player", "tag": "Vehiculo", "components": [
    {"type": "CharacterCapsule", "fields": {"radius": 1, "height": 2.4, "center": [0, 0.4, 0]}},
    {"type": "carroprincipal", "fields": {"MaxSpeed": 1500, "acceleracion": 210}},
    {"type": "enemigo", "enabled": false},
    {"type": "collisionOBB", "fields": {"tamano": [2, 1.4, 4]}}]},
  {"name": "Rival", "tag": "Vehiculo", "components": [
    {"type": "CharacterCapsule", "fields": {"radius": 1, "height": 2.4, "center": [0, 0.4, 0]}},
    {"type": "enemigo", "fields": {"velocidadMaxima": 60}},
    {"type": "collisionOBB", "fields": {"tamano": [2, 1.4, 4]}}]},
  {"name": "Rig", "components": [{"type": "camara", "fields": {"carrocontenedor": "/Player"}}]},
  {"name": "FinishScreen", "components": [{"type": "Finish", "enabled": false}]}
]})";

struct OvalRaceReport : GameTest {
  ContentDir content;
  RaceReport* report = nullptr;

  OvalRaceReport() {
    content.write("tracks/oval.json", OvalTrack);
    content.write("scenes/pause.json", R"({"objects": []})");
    // The track's default materials and meshes, which a race cannot do without.
    for (const char* folder : {"materials", "meshes", "textures"}) content.copyFromGame(folder);
    SceneLoader& loader = engine.sceneLoader();
    loader.setBuildList({BuildEntry{0, "pause", "scenes/pause.json", {}}});
    report = static_cast<RaceReport*>(&engine.addModule(std::make_unique<RaceReport>(engine)));
    engine.input.addOverlay(std::make_unique<Autopilot>(engine));
    engine.addScene(loader.instantiate(loader.parseText("Oval", OvalRace, "scenes/oval.json"), 1));
  }
  const nlohmann::json* vehicle(const nlohmann::json& r, const std::string& name) {
    for (const nlohmann::json& v : r["vehicles"])
      if (v["name"] == name) return &v;
    return nullptr;
  }
};

}  // namespace

TEST_F(OvalRaceReport, AnAutopilotRaceRunsToItsEndAndTheReportTellsHowEveryVehicleDid) {
  int f = 0;
  for (; f < 60 * 120 && !report->ended(); ++f) frames(1);
  ASSERT_TRUE(report->ended()) << report->json().dump();
  frames(60);  // The report keeps the result of the moment the race ended.
  nlohmann::json r = report->json();

  EXPECT_EQ(r["scene"], "Oval");
  EXPECT_EQ(r["mode"], "Circuito");
  EXPECT_EQ(r["frames"], f + 60);
  EXPECT_EQ(r["ended"], true);
  EXPECT_EQ(r["end_frame"], f);
  EXPECT_EQ(r["laps_to_race"], 2);
  ASSERT_EQ(r["vehicles"].size(), 2u);

  const nlohmann::json& me = *vehicle(r, "Player");
  EXPECT_EQ(me["player"], true);
  EXPECT_EQ(me["laps"], 2);
  ASSERT_EQ(me["lap_seconds"].size(), 2u);
  double first = me["lap_seconds"][0], second = me["lap_seconds"][1];
  EXPECT_EQ(me["best_lap_seconds"], std::min(first, second));
  EXPECT_NEAR(me["finish_seconds"].get<double>(), first + second, 0.02);
  EXPECT_NEAR(r["race_seconds"].get<double>(), me["finish_seconds"].get<double>(), 0.02);
  EXPECT_EQ(r["win"], me["place"] == 1);
  // A competent driver: round the oval without touching the barriers, near its top speed.
  EXPECT_EQ(me["wall_contacts"], 0);
  EXPECT_GT(me["average_speed"].get<double>(), 0.8 * 1500 * 0.02);
  EXPECT_LE(me["top_speed"].get<double>(), 1500 * 0.02 + 0.01);
  // Both pickups lie on the centre line, where the autopilot drives; a circuit race takes
  // nobody down and tells no health.
  EXPECT_EQ(me["pickups"], 2);
  EXPECT_EQ(me["takedowns"], 0);
  EXPECT_GE(me["turbo_used"].get<double>(), 0.0);
  EXPECT_FALSE(me.contains("energy"));

  const nlohmann::json& rival = *vehicle(r, "Rival");
  EXPECT_EQ(rival["player"], false);
  EXPECT_GE(rival["laps"].get<int>(), 1);
  EXPECT_NE(rival["place"], me["place"]);
  EXPECT_GT(rival["progress"].get<double>(), 10000);
  EXPECT_FALSE(rival.contains("health"));
  EXPECT_FALSE(rival.contains("pickups"));
}

namespace {

// The player's vehicle driving at a barrier 10 units ahead.
struct WallContacts : GameTest {
  RaceReport& report =
      static_cast<RaceReport&>(engine.addModule(std::make_unique<RaceReport>(engine)));
  SceneObject& car = makeCar();

  SceneObject& makeCar() {
    engine.createObject("_MainGame").addComponent<Main>();
    SceneObject& road = engine.createObject("Road");
    road.tag = "calle";
    road.setPosition({0, -0.5f, 0});
    road.addComponent<BoxCollider>().size = {400, 1, 400};
    SceneObject& wall = engine.createObject("Barrier");
    wall.tag = "borde";
    wall.setPosition({0, 1, 12});
    wall.addComponent<BoxCollider>().size = {40, 2, 1};
    SceneObject& c = engine.createObject("Player");
    c.tag = "Vehiculo";
    c.addComponent<CharacterCapsule>().center = {0, 1, 0};
    carroprincipal& p = c.addComponent<carroprincipal>();
    // It reaches the barrier below a third of its top speed, so it stops against it and stays
    // pressed there instead of crashing.
    p.MaxSpeed = 6000;
    p.acceleracion = 500;
    return c;
  }
};

}  // namespace

TEST_F(WallContacts, EveryTimeAVehicleRunsIntoABarrierCountsOnceHoweverLongItScrapes) {
  frames(1);
  carroprincipal::conteo = -1;
  frames(60 * 3);  // Into the barrier, and pressed against it.
  nlohmann::json r = report.json();
  EXPECT_EQ(r["vehicles"][0]["wall_contacts"], 1);
  EXPECT_GT(r["vehicles"][0]["wall_seconds"].get<double>(), 1);

  car.setPosition({0, 0.1f, 0});  // Back, and into it again.
  frames(60 * 2);
  EXPECT_EQ(report.json()["vehicles"][0]["wall_contacts"], 2);
}

namespace {

// The player's vehicle fast enough to crash into a barrier 10 units ahead, a path to be put
// back on, and a rival beside the road.
struct HardCrashes : GameTest {
  RaceReport& report =
      static_cast<RaceReport&>(engine.addModule(std::make_unique<RaceReport>(engine)));
  SceneObject& car = makeCar();

  SceneObject& makeCar() {
    // Enough laps that the test never ends the race, whatever the put-backs count.
    engine.createObject("_MainGame").addComponent<Main>().Laps = 100;
    SceneObject& road = engine.createObject("Road");
    road.tag = "calle";
    road.setPosition({0, -0.5f, 0});
    road.addComponent<BoxCollider>().size = {400, 1, 400};
    SceneObject& wall = engine.createObject("Barrier");
    wall.tag = "borde";
    wall.setPosition({0, 1, 12});
    wall.addComponent<BoxCollider>().size = {40, 2, 1};
    // Where a crashed vehicle is put back: away from the barrier, facing open road.
    SceneObject& path = engine.createObject("_WayPoints");
    for (int i = 0; i < 2; ++i) {
      SceneObject& wp = engine.createObject(std::to_string(i + 1), &path);
      wp.setPosition({100, 1.1f, -100.0f - 50 * i});
      wp.setEulerAngles({0, 180, 0});
    }
    SceneObject& rival = engine.createObject("Rival");
    rival.tag = "Vehiculo";
    rival.setPosition({30, 1, 0});
    rival.addComponent<CharacterCapsule>();
    SceneObject& c = engine.createObject("Player");
    c.tag = "Vehiculo";
    c.addComponent<CharacterCapsule>().center = {0, 1, 0};
    carroprincipal& p = c.addComponent<carroprincipal>();
    p.MaxSpeed = 1000;
    p.acceleracion = 500;
    return c;
  }
  const nlohmann::json& vehicle(const nlohmann::json& r, const std::string& name) {
    for (const nlohmann::json& v : r["vehicles"])
      if (v["name"] == name) return v;
    throw std::runtime_error("no vehicle " + name);
  }
};

}  // namespace

TEST_F(HardCrashes, EachCrashFlightOfThePlayerCountsOnceAndRivalsHaveNone) {
  frames(1);
  carroprincipal::conteo = -1;
  frames(60 * 3);  // Into the barrier well above a third of top speed.
  nlohmann::json r = report.json();
  EXPECT_EQ(vehicle(r, "Player")["hard_crashes"], 1);
  EXPECT_EQ(vehicle(r, "Rival")["hard_crashes"], 0);
  EXPECT_EQ(vehicle(r, "Player")["wall_contacts"], 1);

  // Back in front of the barrier, and into it again.
  car.setPosition({0, 0.1f, 0});
  car.setEulerAngles({0, 0, 0});
  carroprincipal::fakerotacion = 0;
  car.getComponent<carroprincipal>()->slowrotacion = 0;
  frames(60 * 2);
  EXPECT_EQ(vehicle(report.json(), "Player")["hard_crashes"], 2);
}
