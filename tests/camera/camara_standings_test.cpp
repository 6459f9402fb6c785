// The race standings that the camera rig keeps: every vehicle's progress value, refreshed by
// vehicle index and sorted highest first after every frame.

#include <gtest/gtest.h>

#include <vector>

#include "camera/camara.hpp"
#include "opponents/enemigo.hpp"
#include "platform/core/SceneLoader.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

// Records the standings as the per-frame steps see them.
class StandingsWatcher : public Script {
 public:
  std::vector<std::vector<float>> seen;
  void frameStep() override { seen.push_back(camara::distancias); }
};

// Four vehicles tagged "Vehiculo" (the player's and three opponents, none moving), the rig
// and a "pause" scene in the build list.
struct Standings : GameTest {
  SceneObject& player = vehicle("Player");
  carroprincipal& controller = player.addComponent<carroprincipal>();
  enemigo& dormant = player.addComponent<enemigo>();
  std::vector<enemigo*> rivals{&opponent("Rival1"), &opponent("Rival2"), &opponent("Rival3")};
  camara& rig = engine.createObject("Rig").addComponent<camara>();
  StandingsWatcher& watcher = engine.createObject("Watcher").addComponent<StandingsWatcher>();

  Standings() {
    engine.createObject("_MainGame").addComponent<Main>();
    engine.sceneLoader().setBuildList(
        {BuildEntry{0, "pause", RACER_SOURCE_DIR "/content/scenes/pause.json", {}}});
  }
  SceneObject& vehicle(const std::string& name) {
    SceneObject& o = engine.createObject(name);
    o.tag = "Vehiculo";
    return o;
  }
  enemigo& opponent(const std::string& name) {
    enemigo& e = vehicle(name).addComponent<enemigo>();
    e.aceleracion = 0;  // They stay on the grid.
    return e;
  }
};

}  // namespace

TEST_F(Standings, FirstFrameLooksUpInTensSoEveryPlaceStaysOne) {
  frames(1);
  EXPECT_EQ(camara::carros.size(), 4u);
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_EQ(watcher.seen[0], (std::vector<float>{10, 10, 10, 10}));
  EXPECT_EQ(controller.posicion, 1);
  for (enemigo* r : rivals) EXPECT_EQ(r->posicion, 1);
}

TEST_F(Standings, AreSortedHighestFirstWhateverTheOrderOfTheVehicles) {
  frames(1);
  // Written into the vehicles' own values: the next refresh picks them up.
  controller.puntoreal = 10300.5f;
  rivals[0]->puntoreal = 20100.25f;  // A lap ahead with a lower waypoint number.
  rivals[1]->puntoreal = 10900;
  rivals[2]->puntoreal = 10100;
  rig.afterFrameStep();
  EXPECT_EQ(camara::distancias, (std::vector<float>{20100.25f, 10900, 10300.5f, 10100}));
}

TEST_F(Standings, AVehicleWithoutAnEnabledControllerKeepsTheValueSortedIntoItsEntry) {
  frames(1);
  controller.puntoreal = 400;
  rivals[0]->puntoreal = 300;
  rivals[1]->puntoreal = 200;
  rivals[2]->puntoreal = 100;
  rig.afterFrameStep();
  ASSERT_EQ(camara::distancias, (std::vector<float>{400, 300, 200, 100}));

  // Rival3 (entry 3) stops counting; the player moves ahead to 500. Entry 3 keeps the 100 the
  // last sort left there.
  rivals[2]->setEnabled(false);
  controller.puntoreal = 500;
  rig.afterFrameStep();
  EXPECT_EQ(camara::distancias, (std::vector<float>{500, 300, 200, 100}));
}

TEST_F(Standings, AfterTheHandOverThePlayersEntryComesFromItsDriver) {
  frames(1);
  controller.setEnabled(false);
  dormant.setEnabled(true);
  dormant.puntoreal = 777;
  controller.puntoreal = 111;
  rig.afterFrameStep();
  EXPECT_EQ(camara::distancias.front(), 777);
}

TEST_F(Standings, TheRaceStartAddsThePauseScene) {
  frames(1);
  // The race scene, then the pause scene (and the holder of the advertising controller that
  // came with it, kept across loads).
  ASSERT_GE(engine.scenes().size(), 2u);
  EXPECT_EQ(engine.scenes()[1]->name, "pause");
  EXPECT_EQ(camara::eliminados, 0);
}
