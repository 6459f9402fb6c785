#include "opponents/enemigo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/camara.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "ui/Finish.hpp"
#include "ui/Popup.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

constexpr float Dt = 1.0f / 60;

// A flat road, the race manager (difficulty 0.65, so dificultadS 0.35), five waypoints far
// ahead along z and one opponent at the origin heading along +z. The standings hold four
// vehicles; no player controller counts the hold down, so tests set `conteo` themselves.
struct Opponent : GameTest {
  Main& manager = engine.createObject("_MainGame").addComponent<Main>();
  SceneObject& path = makePath();
  SceneObject& car = makeCar("Rival");
  enemigo& driver = car.addComponent<enemigo>();

  Opponent() {
    SceneObject& road = engine.createObject("Road");
    road.tag = "calle";
    road.setPosition({0, -0.5f, 0});
    road.addComponent<BoxCollider>().size = {4000, 1, 4000};
    camara::distancias = {40, 30, 20, 10};
  }
  SceneObject& makePath() {
    SceneObject& p = engine.createObject("_WayPoints");
    for (int i = 0; i < 5; ++i)
      engine.createObject(std::to_string(i + 1), &p).setPosition({0, 1, 500.0f + 300 * i});
    return p;
  }
  SceneObject& makeCar(const std::string& name) {
    SceneObject& c = engine.createObject(name);
    c.tag = "Vehiculo";
    c.setPosition({0, 0.1f, 0});
    CharacterCapsule& capsule = c.addComponent<CharacterCapsule>();
    capsule.radius = 0.2f;
    capsule.center = {0, 1, 0};
    return c;
  }
  // A wall tagged `tag` that the left (or the right) probe of the opponent, turned to heading
  // 45 degrees, meets straight on `d` units away: the left probe then points along +z and the
  // right one along +x.
  SceneObject& wallAt(float d, bool left, const std::string& tag = "borde") {
    SceneObject& w = engine.createObject("Wall");
    w.tag = tag;
    w.setPosition(left ? math::Vec3{0, 0, d + 0.5f} : math::Vec3{d + 0.5f, 0, 0});
    w.addComponent<BoxCollider>().size = left ? math::Vec3{40, 10, 1} : math::Vec3{1, 10, 40};
    return w;
  }
  void race() { carroprincipal::conteo = -1; }
};

}  // namespace

TEST_F(Opponent, SetUpStartsAFreshRaceOnTheVehiclesHeading) {
  car.setEulerAngles({0, 120, 0});
  driver.health = 5;
  driver.lap = 3;
  driver.punto = 2;
  driver.speed = 900;
  frames(1);
  EXPECT_EQ(driver.health, 100);
  EXPECT_EQ(driver.lap, 1);
  EXPECT_EQ(driver.punto, 1);
  EXPECT_NEAR(driver.enemyfakerotacion, 120, 1e-3);
  EXPECT_TRUE(driver.enabled());
}

TEST_F(Opponent, OnThePlayersVehicleTheDriverSleepsAndWakesThePlayersController) {
  SceneObject& mine = makeCar("Player");
  carroprincipal& player = mine.addComponent<carroprincipal>();
  player.setEnabled(false);
  enemigo& dormant = mine.addComponent<enemigo>();
  frames(1);
  EXPECT_FALSE(dormant.enabled());
  EXPECT_TRUE(player.enabled());
}

TEST_F(Opponent, HoldsDuringTheStartButTurnsInPlaceAwayFromABorder) {
  car.setEulerAngles({0, 45, 0});
  wallAt(6, /*left=*/true);
  frames(30);
  EXPECT_TRUE(enemigo::espera);
  EXPECT_LT(std::hypot(car.position().x, car.position().z), 1e-3f);
  EXPECT_GT(driver.enemyfakerotacion, 45 + 5);  // Turned right, away from the wall on its left.
}

TEST_F(Opponent, AProbeHitSixUnitsAwayTurnsFortyDegreesPerSecondAwayFromIt) {
  struct Case {
    bool left;
    const char* tag;
    float turnPerSecond;
  };
  // A border on the left turns it right (the yaw grows), one on the right turns it left; a wall
  // that is neither a border nor a vehicle is not avoided.
  for (Case c : {Case{true, "borde", 40}, Case{false, "borde", -40}, Case{true, "Vehiculo", 40},
                 Case{true, "calle", 0}}) {
    car.setEulerAngles({0, 45, 0});
    driver.enemyfakerotacion = 45;  // Also what the set-up of the first frame takes.
    SceneObject& wall = wallAt(6, c.left, c.tag);
    frames(1);
    EXPECT_NEAR((driver.enemyfakerotacion - 45) / Dt, c.turnPerSecond, 1e-3f) << c.tag;
    engine.destroyNow(wall);
  }
}

TEST_F(Opponent, AProbeHitWithinAUnitAtSpeedAlmostStopsIt) {
  driver.aceleracion = 0;
  car.setEulerAngles({0, 45, 0});
  wallAt(0.5f, /*left=*/true);  // The capsule keeps clear of it.
  frames(1);
  race();
  driver.speed = 2000;             // Above a quarter of the 4200 ceiling.
  car.setEulerAngles({0, 45, 0});  // Back to facing the wall as the last frame's turn found it.
  driver.enemyfakerotacion = 45;
  frames(1);
  EXPECT_NEAR(driver.speed, 2000 * Dt * 0.5f / 48, 1e-4f);
}

TEST_F(Opponent, AcceleratesAtTwiceItsAccelerationUpToTwentyTimesItsTopSpeedSetting) {
  driver.velocidadMaxima = 50;  // Ceiling 1000.
  frames(1);
  race();
  frames(60);
  EXPECT_NEAR(driver.speed, 480, 0.01f);
  frames(120);
  EXPECT_EQ(driver.speed, 1000);
}

TEST_F(Opponent, TheBoostClimbsToAShareOfTheTopSpeedByThePlayersPlace) {
  struct Case {
    int32_t vehiclesBehindThePlayer;
    float ceiling;
  };
  // Four vehicles with the default 210: the player leading gives 4200 x 3 / 4, last gives 0.
  for (Case c : {Case{3, 3150}, Case{1, 1050}, Case{0, 0}}) {
    carroprincipal::posicionBoost = c.vehiclesBehindThePlayer;
    EXPECT_FLOAT_EQ(driver.boostCeiling(), c.ceiling);
  }

  frames(1);
  race();
  carroprincipal::posicionBoost = 3;
  frames(60);  // 200 per second from its start value of 1.
  EXPECT_NEAR(driver.boost(), 201, 0.01f);
  frames(60 * 20);
  EXPECT_NEAR(driver.boost(), 3150, 200 * Dt);  // Then it hovers at the ceiling.

  carroprincipal::posicionBoost = 0;  // The player falls to last: the boost drains away.
  frames(60);
  EXPECT_NEAR(driver.boost(), 3150 - 200, 200 * Dt);
  frames(60 * 20);
  EXPECT_EQ(driver.boost(), 0);
}

TEST_F(Opponent, InSurvivalTheBoostMovesTwiceAsFast) {
  manager.gametype = GameType::Survival;
  frames(1);
  race();
  carroprincipal::posicionBoost = 3;
  frames(60);
  EXPECT_NEAR(driver.boost(), 401, 0.01f);
}

TEST_F(Opponent, MovesAlongItsHeadingAtTheDifficultyScaledSpeedPlusHalfTheBoost) {
  driver.aceleracion = 0;
  car.setEulerAngles({0, 90, 0});
  carroprincipal::posicionBoost = 0;  // No boost: the player is last.
  frames(1);
  race();
  driver.speed = 1000;
  frames(10);  // The start value of the boost drains within the first frame.
  const math::Vec3 from = car.position();
  frames(60);
  math::Vec3 moved = car.position() - from;
  // speed x (1 - 0.35 / 2) x 0.02 per second.
  EXPECT_NEAR(moved.x, 1000 * 0.825f * 0.02f, 0.01f);
  EXPECT_NEAR(moved.z, 0, 0.01f);
  EXPECT_NEAR(moved.y, 0, 0.01f);  // Pressed onto the road, not through it.
  EXPECT_NEAR(driver.boostOffset(), -350, 1e-3f);
}

TEST_F(Opponent, CountsWaypointsByStraightLineDistanceAndLooksUpItsPlace) {
  frames(1);
  // 19.9 away on the map but 30 above: out of reach for an opponent.
  path.child(1)->setPosition({19.9f, 30, 0});
  frames(1);
  EXPECT_EQ(driver.punto, 1);
  path.child(1)->setPosition({19.9f, 1, 0});
  frames(1);
  EXPECT_EQ(driver.punto, 2);
  // Next is waypoint 3 at (0, 1, 1100): 200 + (1 - d / 1000) + 10000.
  float d = math::distance(car.position(), {0, 1, 1100});
  EXPECT_FLOAT_EQ(driver.puntoreal, 200 + (1 - d / 1000) + 10000);

  camara::distancias = {30000, driver.puntoreal, driver.puntoreal, 10};
  frames(1);
  EXPECT_EQ(driver.posicion, 3);  // The worse of two equal places.
}

TEST_F(Opponent, ResetPutsItOnTheWaypointLastReachedKeepingItsSteeredHeading) {
  frames(1);
  path.child(1)->setEulerAngles({10, 45, 0});
  driver.punto = 2;
  driver.enemyfakerotacion = 200;
  driver.reset();
  EXPECT_TRUE(math::approxEqual(car.position(), path.child(1)->position()));
  EXPECT_NEAR(car.eulerAngles().x, 10, 1e-3);
  EXPECT_NEAR(car.eulerAngles().y, 45, 1e-3);
  EXPECT_EQ(driver.enemyfakerotacion, 200);
  frames(1);  // The next step turns it back to its steered heading and keeps the pitch.
  EXPECT_NEAR(car.eulerAngles().y, 200, 1e-3);
  EXPECT_NEAR(car.eulerAngles().x, 10, 1e-3);
}

namespace {

// Survival with five vehicles: the player's standings entry and four opponents.
struct TakeDowns : Opponent {
  std::vector<enemigo*> rivals{&driver, &rival("Rival2"), &rival("Rival3"), &rival("Rival4")};
  TakeDowns() {
    manager.gametype = GameType::Survival;
    camara::distancias = {50, 40, 30, 20, 10};
  }
  enemigo& rival(const std::string& name) {
    SceneObject& c = makeCar(name);
    c.setPosition({20.0f * static_cast<float>(name.back() - '0'), 0.1f, 0});
    return c.addComponent<enemigo>();
  }
};

}  // namespace

TEST_F(TakeDowns, EachTakeDownAnnouncesTheOpponentsLeftAndTheLastOneNone) {
  frames(1);
  rivals[0]->health = 0;  // Exactly 0 is not a take-down.
  frames(1);
  EXPECT_FALSE(rivals[0]->eliminado);

  const char* const announced[] = {"3", "2", "1"};
  for (int k = 0; k < 4; ++k) {
    Popup::mensaje.clear();
    ++Main::enemigoseliminados;  // The vehicle contact counts the take-down first.
    rivals[static_cast<size_t>(k)]->health = -1;
    frames(1);
    EXPECT_TRUE(rivals[static_cast<size_t>(k)]->eliminado);
    if (k < 3) {
      EXPECT_EQ(Popup::mensaje, std::string("<size=18>Takedown</size>\n<size=16><color=#999999>") +
                                    announced[k] + " Enemies left</color></size>");
      EXPECT_EQ(Popup::wait, 3.5f);
    } else {
      EXPECT_EQ(Popup::mensaje, "");
    }
  }
}

TEST_F(TakeDowns, ATakenDownOpponentCoastsToAStopAndIsSwitchedOffFiveSecondsLater) {
  frames(1);
  race();
  frames(120);
  const float racing = rivals[1]->speed;
  ASSERT_GT(racing, 0);
  ++Main::enemigoseliminados;
  rivals[1]->health = -5;
  frames(60);
  EXPECT_LT(rivals[1]->speed, racing * 0.4f);
  EXPECT_TRUE(rivals[1]->sceneObject().activeFlag());
  frames(4 * 60 - 2);
  EXPECT_TRUE(rivals[1]->sceneObject().activeFlag());
  frames(3);
  EXPECT_FALSE(rivals[1]->sceneObject().activeFlag());
  // Its driver stays enabled, so the standings keep its last value.
  EXPECT_TRUE(rivals[1]->enabled());
}

namespace {

// The player's vehicle carrying its dormant driver, in a one-lap circuit race.
struct HandOver : Opponent {
  SceneObject& mine = makeCar("Player");
  carroprincipal& player = mine.addComponent<carroprincipal>();
  enemigo& dormant = addDormant();
  HandOver() {
    manager.Laps = 1;
    engine.createObject("FinishScreen").addComponent<Finish>().setEnabled(false);
    mine.setPosition({-30, 0.1f, 0});
  }
  enemigo& addDormant() {
    enemigo& d = mine.addComponent<enemigo>();
    d.setEnabled(false);
    return d;
  }
};

}  // namespace

TEST_F(HandOver, AtTheEndTheDormantDriverDrivesThePlayersVehicleOnFromItsLastSpeed) {
  frames(1);
  carroprincipal::conteo = -1;
  player.speed = 1000;
  carroprincipal::lap = 2;  // Over the line for the last time.
  frames(3);
  ASSERT_FALSE(player.enabled());
  ASSERT_TRUE(dormant.enabled());
  const math::Vec3 from = mine.position();
  frames(60);
  EXPECT_FALSE(player.enabled());
  EXPECT_TRUE(dormant.enabled());
  // At least the frozen speed with the difficulty taken off, along its heading.
  EXPECT_GT(mine.position().z - from.z, 1000 * 0.825f * 0.02f * 0.95f);
  EXPECT_NEAR(mine.position().x, from.x, 0.5f);
}

using HandOverOrder = GameTest;

TEST_F(HandOverOrder, TheWokenDriverDoesNotHandTheVehicleBackWhateverTheOrderOfTheScripts) {
  // The player's vehicle before the race manager: its controller steps first in every frame.
  SceneObject& mine = engine.createObject("Player");
  mine.addComponent<CharacterCapsule>();
  carroprincipal& player = mine.addComponent<carroprincipal>();
  enemigo& dormant = mine.addComponent<enemigo>();
  dormant.setEnabled(false);
  engine.createObject("_MainGame").addComponent<Main>().Laps = 1;
  engine.createObject("FinishScreen").addComponent<Finish>().setEnabled(false);
  frames(1);
  carroprincipal::lap = 2;
  frames(1);  // The race ends and the driver is woken.
  const float hold = carroprincipal::conteo;
  for (int f = 0; f < 3; ++f) {
    frames(1);
    // Only the player's controller counts the hold down: it never steps again.
    EXPECT_EQ(carroprincipal::conteo, hold) << f;
    EXPECT_FALSE(player.enabled());
  }
}
