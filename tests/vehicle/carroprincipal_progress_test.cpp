// The player's race progress, counted at the end of every driving step: waypoints reached by
// the distance on the map, laps, the place in last frame's standings, the progress value and
// the labels.

#include <gtest/gtest.h>

#include <vector>

#include "camera/camara.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

// A flat road, a race manager and seven waypoints 100 units apart along x, each 1 above the
// road; the player's vehicle stands in the start hold, so it stays where a test puts it.
struct PlayerProgress : GameTest {
  Main& manager = engine.createObject("_MainGame").addComponent<Main>();
  SceneObject& path = engine.createObject("_WayPoints");
  SceneObject& car = makeCar();
  carroprincipal& player = car.addComponent<carroprincipal>();

  PlayerProgress() {
    for (int i = 0; i < 7; ++i)
      engine.createObject(std::to_string(i + 1), &path)
          .setPosition({100.0f * static_cast<float>(i), 1, 0});
  }
  SceneObject& makeCar() {
    SceneObject& road = engine.createObject("Road");
    road.tag = "calle";
    road.setPosition({300, -0.5f, 0});
    road.addComponent<BoxCollider>().size = {2000, 1, 2000};
    SceneObject& c = engine.createObject("Player");
    c.addComponent<CharacterCapsule>().center = {0, 1, 0};
    return c;
  }
  SceneObject& waypoint(int number) { return *path.child(static_cast<size_t>(number - 1)); }
  // Puts the vehicle at `p` and runs one frame of the hold.
  void standAt(math::Vec3 p) {
    car.setPosition(p);
    frames(1);
    carroprincipal::conteo = 3;
  }
};

}  // namespace

TEST_F(PlayerProgress, AWaypointCountsByTheDistanceOnTheMapWhateverTheHeight) {
  frames(1);
  waypoint(3).setPosition({200, 31, 0});  // 30 above the road.
  standAt({200 - 19.9f, 0.1f, 0});
  EXPECT_EQ(player.punto, 3);
  standAt({300 - 20.1f, 0.1f, 0});  // Just out of reach of waypoint 4.
  EXPECT_EQ(player.punto, 3);
}

TEST_F(PlayerProgress, TwoWaypointsInReachAreBothCountedAndTheLapWaitsForTheFirstAlone) {
  frames(1);
  waypoint(7).setPosition({-15, 1, 0});  // The last waypoint 15 before the first.
  standAt({-30, 0.1f, 0});
  ASSERT_EQ(player.punto, 7);
  ASSERT_EQ(carroprincipal::lap, 0);  // Reached backwards from the start zone.
  standAt({-5, 0.1f, 0});
  // Waypoint 1 counts a lap, waypoint 7 takes it back, and 7 was the last one seen.
  EXPECT_EQ(carroprincipal::lap, 0);
  EXPECT_EQ(player.punto, 7);
  standAt({10, 0.1f, 0});
  EXPECT_EQ(carroprincipal::lap, 1);
  EXPECT_EQ(player.punto, 1);
}

TEST_F(PlayerProgress, ProgressValueMeasuresToTheNextWaypointAndAfterTheLastToTheFirst) {
  frames(1);
  standAt({150, 0.1f, 0});  // Between 2 and 3, nothing in reach: still waypoint 1.
  // Next is child 1 (waypoint 2), 50 away: 100 + (1 - 0.05) + 10000.
  EXPECT_FLOAT_EQ(player.puntoreal, 10100.95f);
  standAt({605, 0.1f, 10});  // Waypoint 7 in reach; next is waypoint 1, far back at the start.
  EXPECT_EQ(player.punto, 7);
  EXPECT_EQ(carroprincipal::lap, 0);  // Reached from the start zone.
  EXPECT_FLOAT_EQ(player.puntoreal, 700 + (1 - std::sqrt(605.0f * 605 + 10 * 10) / 1000));
}

TEST_F(PlayerProgress, PlaceComesFromLastFramesValueInTheStandingsAndDrivesTheLabels) {
  frames(1);
  Main::lapsS = 3;
  camara::distancias = {20500, 10700.5f, 10300, 10100};
  player.puntoreal = 10700.5f;  // What the standings sorted after the last frame.
  standAt({0, 0.1f, 0});
  EXPECT_EQ(player.posicion, 2);
  EXPECT_EQ(carroprincipal::posicionshow, "2/4");
  EXPECT_EQ(carroprincipal::lapshow, "1/3");
  EXPECT_EQ(carroprincipal::posicionBoost, 2);

  // No entry equals the new value: the place stays.
  standAt({0, 0.1f, 0});
  EXPECT_EQ(player.posicion, 2);

  // Equal to the two last entries: the worse place.
  camara::distancias = {20500, 10700.5f, player.puntoreal, player.puntoreal};
  standAt({0, 0.1f, 0});
  EXPECT_EQ(player.posicion, 4);
  EXPECT_EQ(carroprincipal::posicionBoost, 0);
}

TEST_F(PlayerProgress, InSurvivalTheLabelCountsOnlyTheVehiclesStillRacing) {
  frames(1);
  camara::distancias = {30000, 20000, 10000, 5000};
  Main::enemigoseliminados = 1;
  player.puntoreal = 20000;
  standAt({0, 0.1f, 0});
  EXPECT_EQ(carroprincipal::posicionshow, "2/3");
}

namespace {

constexpr const char* RaceWithPath = R"({"objects": [
  {"name": "_MainGame", "components": [{"type": "Main"}]},
  {"name": "_WayPoints", "children": [%s]},
  {"name": "Player", "tag": "Vehiculo", "components": [
    {"type": "CharacterCapsule"}, {"type": "carroprincipal"}]}
]})";

struct BadPath : GameTest {
  // Loads a race scene named "Race7" whose waypoints are `children` (JSON objects).
  void load(const std::string& children) {
    std::string text = RaceWithPath;
    text.replace(text.find("%s"), 2, children);
    SceneLoader& loader = engine.sceneLoader();
    engine.addScene(loader.instantiate(loader.parseText("Race7", text, "scenes/race7.json"), 3));
  }
};

}  // namespace

TEST_F(BadPath, WaypointsNotNumberedInChildOrderRejectTheSceneNamingTheWaypoint) {
  load(R"({"name": "1"}, {"name": "3", "position": [0, 0, 30]}, {"name": "2"})");
  testing::internal::CaptureStderr();
  frames(1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("error: scene \"Race7\": rejected: /_WayPoints/3: waypoint 2 of 3 must be "
                     "named \"2\""),
            std::string::npos)
      << err;
  EXPECT_NE(engine.sceneLoader().lastError.find("Race7"), std::string::npos);
  // Nothing of the race runs.
  EXPECT_EQ(engine.find("Player"), nullptr);
  EXPECT_EQ(engine.find("_MainGame"), nullptr);
}

TEST_F(BadPath, AnEmptyPathRejectsTheScene) {
  load("");
  testing::internal::CaptureStderr();
  frames(2);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("scene \"Race7\": rejected: /_WayPoints: the waypoint path has no waypoints"),
            std::string::npos)
      << err;
  EXPECT_EQ(engine.find("Player"), nullptr);
}
