#include "effects/sombraenemigo.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/camara.hpp"
#include "opponents/enemigo.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "race/Main.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"

namespace {

// The race manager, a path of three waypoints, and an opponent with a shadow child holding on
// the grid (the start hold never runs out: no player counts it down). Tests add the ground.
struct OpponentShadow : GameTest {
  Main& manager = engine.createObject("_MainGame").addComponent<Main>();
  SceneObject& path = makePath();
  SceneObject& car = makeCar();
  enemigo& driver = car.addComponent<enemigo>();
  SceneObject& shadow = engine.createObject("Shadow", &car);
  sombraenemigo& script = shadow.addComponent<sombraenemigo>();

  OpponentShadow() { camara::distancias = {30, 20}; }
  SceneObject& makePath() {
    SceneObject& p = engine.createObject(names::WayPoints);
    for (int i = 0; i < 3; ++i) {
      SceneObject& wp = engine.createObject(std::to_string(i + 1), &p);
      wp.setPosition({10.0f * i, 1, 200.0f + 100 * i});
      wp.setEulerAngles({0, 30.0f * i, 0});
    }
    return p;
  }
  SceneObject& makeCar() {
    SceneObject& c = engine.createObject("Rival");
    c.tag = names::VehicleTag;
    c.layer = names::OpponentLayer;
    c.setPosition({0, 1.28f, 0});
    CharacterCapsule& capsule = c.addComponent<CharacterCapsule>();
    capsule.radius = 1;
    capsule.height = 2.4f;
    return c;
  }
  // A wide flat floor under the start whose top is at y = 0.
  SceneObject& floorOn(int layer) {
    SceneObject& b = engine.createObject("Floor");
    b.layer = layer;
    b.setPosition({0, -0.5f, 0});
    b.addComponent<BoxCollider>().size = {100, 1, 100};
    return b;
  }
};

}  // namespace

TEST_F(OpponentShadow, OnDrivableGroundTheShadowDropsAndTheOpponentStaysPut) {
  floorOn(names::GroundLayer);
  frames(3);
  EXPECT_NEAR(car.position().z, 0, 1e-3);
  const float d = car.position().y;
  EXPECT_NEAR(shadow.localPosition().y, -(d / 12 - 0.05f), 1e-3);
  EXPECT_NEAR(shadow.toWorldDirection({0, 0, -1}).y, 1, 1e-4);
}

TEST_F(OpponentShadow, AnOpponentWithNoDrivableGroundBelowIsPutBackOnItsLastWaypoint) {
  // Ground it stands on, but not on the drivable layer.
  floorOn(0);
  car.setPosition({30, 1.28f, 40});
  shadow.setLocalPosition({0, 0.25f, 0});
  frames(1);
  // Waypoint 1, the one it reached last at the start.
  EXPECT_NEAR(car.position().x, 0, 1e-3);
  EXPECT_NEAR(car.position().z, 200, 1e-3);
  // The shadow is left where it was in that frame.
  EXPECT_NEAR(shadow.localPosition().y, 0.25f, 1e-5);
}

TEST_F(OpponentShadow, AnOpponentOffTheRoadIsResetInTheFrameItLeaves) {
  floorOn(names::GroundLayer);
  frames(2);
  car.setPosition({80, 1.28f, 0});  // Beyond the floor's edge.
  frames(1);
  EXPECT_NEAR(car.position().z, 200, 1e-3);
  EXPECT_NEAR(car.position().x, 0, 1e-3);
}

TEST(OpponentShadowContent, AShadowOnAVehicleWithoutADriverSaysSoOnceAndStillFollowsTheGround) {
  TypeRegistry::instance().resetAllStatics();
  Engine engine;
  std::vector<std::string> lines;
  LogSink previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
  SceneObject& floor = engine.createObject("Floor");
  floor.layer = names::GroundLayer;
  floor.setPosition({0, -0.5f, 0});
  floor.addComponent<BoxCollider>().size = {100, 1, 100};
  SceneObject& car = engine.createObject("Rival");
  car.setPosition({0, 2, 0});
  SceneObject& shadow = engine.createObject("Shadow", &car);
  shadow.addComponent<sombraenemigo>();
  for (int i = 0; i < 3; ++i) engine.step(1.0f / 60);
  setLogSink(previous);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/Rival/Shadow"), std::string::npos);
  EXPECT_NE(lines[0].find("enemigo"), std::string::npos);
  EXPECT_NEAR(shadow.localPosition().y, -(2.0f / 12 - 0.05f), 1e-4);
  TypeRegistry::instance().resetAllStatics();
}
