#include "race/flechaenmigo.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "opponents/enemigo.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

constexpr math::Color Tint{0.6f, 0.2f, 0.05f, 0.3f};

// The player in second place at the origin, three opponents, and the arrow three units above
// the player. Frames run with no time passing, so nothing but the arrow changes.
struct ChaserArrow : GameTest {
  SceneObject& playerCar = makeVehicle("Player", {0, 0, 0});
  carroprincipal& player = playerCar.addComponent<carroprincipal>();
  enemigo& leader = addDriver(makeVehicle("Rival1", {0, 0, 40}), 1);
  enemigo& chaser = addDriver(makeVehicle("Rival2", {0, 0, -50}), 3);
  enemigo& last = addDriver(makeVehicle("Rival3", {0, 0, -80}), 4);
  SceneObject& arrowObject = engine.createObject("Arrow");
  SceneObject& shape = engine.createObject("Shape", &arrowObject);
  MeshRenderer& shapeRenderer = shape.addComponent<MeshRenderer>();
  flechaenmigo& arrow = arrowObject.addComponent<flechaenmigo>();

  ChaserArrow() {
    player.setEnabled(false);  // Holds its place; the arrow reads it through `carro`.
    player.posicion = 2;
    carroprincipal::carro = &playerCar;
    arrowObject.setPosition({0, 3, 0});
    auto look = std::make_shared<Material>("transparent");
    look->setColor(names::TintColor, Tint);
    shapeRenderer.setSharedMaterial(look);
  }
  SceneObject& makeVehicle(const char* name, math::Vec3 at) {
    SceneObject& car = engine.createObject(name);
    car.tag = names::VehicleTag;
    car.setPosition(at);
    return car;
  }
  enemigo& addDriver(SceneObject& car, int place) {
    enemigo& d = car.addComponent<enemigo>();
    d.posicion = place;
    return d;
  }
  void still() { engine.step(0); }
  math::Color tint() { return shapeRenderer.material().getColor(names::TintColor); }
};

struct DistanceCase {
  float distance;
  float opacity;
};

class ChaserDistance : public ChaserArrow, public ::testing::WithParamInterface<DistanceCase> {
  void TestBody() override {}
};

}  // namespace

TEST_P(ChaserDistance, GrowsMoreOpaqueTheCloserTheChaserAndPointsAtIt) {
  const float d = GetParam().distance;
  still();
  chaser.sceneObject().setPosition({0.6f * d, 0, -0.8f * d});
  still();
  const math::Color c = tint();
  EXPECT_NEAR(c.a, GetParam().opacity, 1e-5);
  EXPECT_FLOAT_EQ(c.r, Tint.r);
  EXPECT_FLOAT_EQ(c.g, Tint.g);
  EXPECT_FLOAT_EQ(c.b, Tint.b);
  // Within reach it turns in the horizontal plane towards the chaser; otherwise it keeps its
  // direction. At distance 0 the chaser sits under the arrow: there is no direction to take.
  const math::Vec3 expected = d > 0 && d < 20 ? math::Vec3{0.6f, 0, -0.8f} : math::Vec3{0, 0, 1};
  EXPECT_TRUE(math::approxEqual(arrowObject.forward(), expected))
      << arrowObject.forward().x << " " << arrowObject.forward().y << " "
      << arrowObject.forward().z;
}

INSTANTIATE_TEST_SUITE_P(ChaserArrow, ChaserDistance,
                         ::testing::Values(DistanceCase{0, 1}, DistanceCase{5, 0.75f},
                                           DistanceCase{10, 0.5f}, DistanceCase{19.9f, 0.005f},
                                           DistanceCase{20, 0}, DistanceCase{35, 0}));

TEST_F(ChaserArrow, TheLastPlaceHasNoChaser) {
  player.posicion = 4;
  last.posicion = 3;
  chaser.posicion = 2;
  chaser.sceneObject().setPosition({0, 0, -2});
  last.sceneObject().setPosition({0, 0, -3});
  still();
  EXPECT_EQ(tint().a, 0);
}

TEST_F(ChaserArrow, OnlyAnEnabledDriverOnePlaceBehindCounts) {
  chaser.sceneObject().setPosition({0, 0, -5});
  chaser.setEnabled(false);
  still();
  EXPECT_EQ(tint().a, 0);

  chaser.setEnabled(true);
  still();
  EXPECT_NEAR(tint().a, 0.75f, 1e-5);

  // The same place twice: the one found last among the vehicles wins.
  last.posicion = 3;
  last.sceneObject().setPosition({0, 0, -10});
  still();
  EXPECT_NEAR(tint().a, 0.5f, 1e-5);
}
