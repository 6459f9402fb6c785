// The cosmetic scripts sit on the parts that the car model builds, on every vehicle prefab.

#include <gtest/gtest.h>

#include <string>

#include "effects/chasis.hpp"
#include "effects/huechange.hpp"
#include "effects/lucestraceras.hpp"
#include "effects/rueda.hpp"
#include "effects/sombra.hpp"
#include "effects/sombraenemigo.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "tests/game_fixture.hpp"

namespace {

const char* const WheelNames[] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};

struct VehiclePrefab : GameTest, ::testing::WithParamInterface<const char*> {
  SceneObject& car = engine.sceneLoader().instantiatePrefab(GetParam());

  // The part at `path` below the vehicle, which must show a mesh.
  SceneObject& part(const std::string& path) {
    SceneObject* p = car.findChild(path);
    EXPECT_NE(p, nullptr) << path;
    if (!p) return car;
    EXPECT_NE(p->getComponent<MeshRenderer>(), nullptr) << path;
    EXPECT_EQ(p->layer, car.layer) << path;
    return *p;
  }
  int modelCount() const {
    int n = 0;
    for (size_t i = 0; i < car.childCount(); ++i) n += car.child(i)->name == "Model";
    return n;
  }
};

struct PlayerCarPrefab : VehiclePrefab {};
struct RivalPrefab : VehiclePrefab {};

}  // namespace

TEST_P(PlayerCarPrefab, BodyWheelsTailLightsAndShadowCarryTheirScripts) {
  EXPECT_EQ(modelCount(), 1);
  EXPECT_NE(part("Model/Body").getComponent<chasis>(), nullptr);
  for (const char* w : WheelNames)
    EXPECT_NE(part(std::string("Model/") + w).getComponent<rueda>(), nullptr) << w;
  EXPECT_NE(part("Model/Body/TailLights").getComponent<lucestraceras>(), nullptr);
  EXPECT_NE(part("Model/ShadowPivot/Shadow").getComponent<sombra>(), nullptr);
  // The neon strips swing through the hues.
  SceneObject* neon = car.findChild("Model/Body/Neon L");
  ASSERT_NE(neon, nullptr);
  huechange* hue = neon->getComponent<huechange>();
  ASSERT_NE(hue, nullptr);
  EXPECT_NE(hue->huachange, nullptr);
}

TEST_P(PlayerCarPrefab, TheShadowRestsOnTheGroundWhereverTheCarStands) {
  // The shadow's height rule, -(d / 12 - 0.05) in its parent's units, puts it 0.05 above the
  // ground below the car's origin at any height d (the mesh itself floats 0.03 higher).
  SceneObject& shadow = part("Model/ShadowPivot/Shadow");
  for (float d : {1.28f, 4.0f, 20.0f}) {
    car.setPosition({0, 100 + d, 0});
    shadow.setLocalPosition({0, -(d / 12 - 0.05f), 0});
    EXPECT_NEAR(shadow.position().y, 100.05f, 1e-3) << d;
  }
  EXPECT_NEAR(shadow.worldScale().x, 1, 1e-4);
}

TEST_P(PlayerCarPrefab, TheWheelsAxlesPointAcrossTheCar) {
  for (const char* w : WheelNames) {
    math::Vec3 axle = part(std::string("Model/") + w).toWorldDirection({0, 0, 1});
    EXPECT_NEAR(axle.x, -1, 1e-4) << w;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCandidate, PlayerCarPrefab,
                         ::testing::Values("cars/falcon", "cars/bolt", "cars/marlin", "cars/comet",
                                           "cars/raptor", "cars/viper"));

TEST_P(RivalPrefab, WheelsAndShadowCarryTheirScripts) {
  EXPECT_EQ(modelCount(), 1);
  for (const char* w : WheelNames)
    EXPECT_NE(part(std::string("Model/") + w).getComponent<rueda>(), nullptr) << w;
  EXPECT_NE(part("Model/ShadowPivot/Shadow").getComponent<sombraenemigo>(), nullptr);
  EXPECT_EQ(car.findChild("Model/Body")->getComponent<chasis>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rival, RivalPrefab, ::testing::Values("rivals/rival"));
