#include "opponents/trigercaida.hpp"

#include <gtest/gtest.h>

#include <string>

#include "opponents/enemigo.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

using math::Vec3;

namespace {

// A road along +z with three waypoints, the player's vehicle on it and a fall-out volume well
// below the road beside it, where a vehicle over the edge falls.
struct FallOut : GameTest {
  Main& manager = engine.createObject("_MainGame").addComponent<Main>();
  SceneObject& path = makePath();
  SceneObject& car = makeCar("Player");
  carroprincipal& player = car.addComponent<carroprincipal>();
  SceneObject& volume = makeVolume();

  SceneObject& makePath() {
    SceneObject& road = engine.createObject("Road");
    road.tag = "calle";
    road.setPosition({0, -0.5f, 100});
    road.addComponent<BoxCollider>().size = {10, 1, 400};
    SceneObject& p = engine.createObject("_WayPoints");
    for (int i = 0; i < 3; ++i)
      engine.createObject(std::to_string(i + 1), &p).setPosition({0, 1, 100.0f * i});
    return p;
  }
  SceneObject& makeCar(const std::string& name) {
    SceneObject& c = engine.createObject(name);
    c.tag = "Vehiculo";
    c.setPosition({0, 1, 10});
    c.addComponent<CharacterCapsule>().center = {0, 0, 0};
    return c;
  }
  SceneObject& makeVolume() {
    SceneObject& v = engine.createObject("FallOut");
    v.setPosition({20, -6, 50});
    v.setLocalScale({20, 8, 100});
    v.addComponent<BoxCollider>().isTrigger = true;
    v.addComponent<trigercaida>();
    return v;
  }
};

}  // namespace

TEST_F(FallOut, AVehicleOnTheRoadNeverTouchesIt) {
  frames(30);
  EXPECT_FALSE(carroprincipal::choquefuerte);
}

TEST_F(FallOut, ThePlayerFallingIntoItIsPutBackOnTheTrack) {
  frames(1);
  carroprincipal::conteo = -1;
  ASSERT_EQ(player.punto, 1);
  // Over the edge and falling.
  car.setPosition({20, -3, 40});
  frames(1);
  EXPECT_TRUE(carroprincipal::choquefuerte);
  frames(1);
  // Back on the waypoint after the one last reached ("2"), at a third of its top speed.
  EXPECT_FALSE(carroprincipal::choquefuerte);
  EXPECT_LT(math::distance(car.position(), path.child(1)->position()), 0.5f);
  EXPECT_NEAR(player.speed, player.MaxSpeed / 3, 1.0f);
}

TEST_F(FallOut, AnOpponentOrAPlayerAfterTheFinishIsIgnored) {
  SceneObject& rival = makeCar("Rival");
  rival.addComponent<enemigo>();
  rival.setPosition({0, 1, 60});
  frames(1);
  rival.setPosition({20, -3, 60});
  frames(2);
  EXPECT_FALSE(carroprincipal::choquefuerte);

  player.setEnabled(false);
  car.setPosition({20, -3, 40});
  frames(2);
  EXPECT_FALSE(carroprincipal::choquefuerte);
}
