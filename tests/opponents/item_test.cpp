#include "opponents/item.hpp"

#include <gtest/gtest.h>

#include "opponents/desactivarenergia.hpp"
#include "opponents/enemigo.hpp"
#include "opponents/health.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

using math::Vec3;

TEST(PickupReach, IsACubeOfHalfSizeRangoWithStrictEdges) {
  struct Case {
    Vec3 car;
    bool taken;
  };
  const Case cases[] = {
      {{0, 0, 0}, true},      {{4.99f, 4.99f, 4.99f}, true},
      {{5, 0, 0}, false},     {{0, 0, -5}, false},
      {{4, 4, 0}, true},  // Outside the sphere drawn in the editor.
      {{0, 5.01f, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(item::inReach({0, 0, 0}, c.car, 5), c.taken)
        << c.car.x << ", " << c.car.y << ", " << c.car.z;
}

namespace {

struct Pickup : GameTest {
  SceneObject& car = engine.createObject("Player");
  SceneObject& pickup = engine.createObject("Pickup");
  item& it = pickup.addComponent<item>();

  Pickup() {
    carroprincipal::carro = &car;
    car.setPosition({0, 0, -20});
  }
};

}  // namespace

TEST_F(Pickup, ATurboPickupIsTakenOnceAndFillsTheReserveUpTo100) {
  item::Turbo = 98;
  frames(2);
  EXPECT_FLOAT_EQ(item::Turbo, 98);  // Out of reach.
  car.setPosition({1, 1, 1});
  frames(1);
  EXPECT_FLOAT_EQ(item::Turbo, 100);
  EXPECT_EQ(item::taken, 1);
  // Destroyed at the end of the frame that took it.
  EXPECT_EQ(engine.find("Pickup"), nullptr);
  // Gone for the rest of the race: staying on the spot takes nothing more.
  item::Turbo = 50;
  frames(5);
  EXPECT_FLOAT_EQ(item::Turbo, 50);
  EXPECT_EQ(item::taken, 1);
  EXPECT_EQ(engine.find("Pickup"), nullptr);
}

TEST_F(Pickup, AVidaPickupRaisesVidaNotTheReserve) {
  it.tipo = itemType::Vida;
  it.cantidad = 7;
  car.setPosition({0, 0, 0});
  frames(1);
  EXPECT_FLOAT_EQ(item::Vida, 7);
  EXPECT_FLOAT_EQ(item::Turbo, 0);
}

TEST_F(Pickup, OnlyThePlayersVehicleTakesIt) {
  SceneObject& rival = engine.createObject("Rival");
  rival.setPosition({0, 0, 0});
  frames(2);
  EXPECT_TRUE(pickup.activeInTree());
  EXPECT_EQ(item::taken, 0);
}

namespace {

// An opponent with its bar one level down, as the rival prefab carries it.
struct HealthBar : GameTest {
  SceneObject& rival = engine.createObject("Rival");
  enemigo& driver = rival.addComponent<enemigo>();
  SceneObject& holder = engine.createObject("HealthBar", &rival);
  SceneObject& fill = engine.createObject("Fill", &holder);
  health& bar = fill.addComponent<health>();
};

}  // namespace

TEST_F(HealthBar, ShowsTheOpponentsHealthAsItsWidth) {
  fill.setLocalScale({1, 0.4f, 2});
  frames(1);
  EXPECT_FLOAT_EQ(fill.localScale().x, 1);
  driver.health = 74;
  frames(1);
  EXPECT_FLOAT_EQ(fill.localScale().x, 0.74f);
  EXPECT_FLOAT_EQ(fill.localScale().y, 0.4f);
  EXPECT_FLOAT_EQ(fill.localScale().z, 2);
  // Taken down at -4 the bar turns slightly inside out until the opponent leaves.
  driver.health = -4;
  frames(1);
  EXPECT_FLOAT_EQ(fill.localScale().x, -0.04f);
}

TEST(EnergyContent, IsSwitchedOffInItsFirstFrameOutsideSurvival) {
  for (GameType mode : {GameType::Circuito, GameType::Tiempo, GameType::Survival}) {
    TypeRegistry::instance().resetAllStatics();
    Engine engine;
    engine.createObject("_MainGame").addComponent<Main>().gametype = mode;
    SceneObject& energy = engine.createObject("EnergyOnly");
    energy.addComponent<desactivarenergia>();
    engine.step(1.0f / 60);
    EXPECT_EQ(energy.activeFlag(), mode == GameType::Survival) << static_cast<int>(mode);
  }
  TypeRegistry::instance().resetAllStatics();
}
