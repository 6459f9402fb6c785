#include "effects/sombra.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/BoxCollider.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

// Flat ground on the drivable layer with its top at y = 0, and the player's vehicle (on the
// player's layer) above it with a shadow child.
struct PlayerShadow : GameTest {
  SceneObject& ground = makeBox("Ground", 0, names::GroundLayer);
  SceneObject& car = engine.createObject("Player");
  SceneObject& shadow = engine.createObject("Shadow", &car);
  sombra& script = shadow.addComponent<sombra>();

  PlayerShadow() {
    car.layer = names::PlayerVehicleLayer;
    car.setPosition({0, 1.28f, 0});
    shadow.setLocalPosition({0.4f, 0, -0.3f});
    carroprincipal::carro = &car;
  }
  // A wide flat box whose top is at `top`.
  SceneObject& makeBox(const std::string& name, float top, int layer) {
    SceneObject& b = engine.createObject(name);
    b.layer = layer;
    b.setPosition({0, top - 0.5f, 0});
    b.addComponent<BoxCollider>().size = {400, 1, 400};
    return b;
  }
};

struct LiftCase {
  float height;    // The vehicle's height above the ground.
  float expected;  // Its height after one frame.
};

}  // namespace

TEST_F(PlayerShadow, AVehicleLessThanAUnitAboveTheGroundIsPutTwoUnitsAboveIt) {
  const LiftCase cases[] = {{0.5f, 2},      {0.99f, 2},     {0.2f, 2},
                            {1.02f, 1.02f}, {1.28f, 1.28f}, {3, 3}};
  for (const LiftCase& c : cases) {
    car.setPosition({5, c.height, -7});
    frames(1);
    // The ray meets the box a few thousandths above its top (the collision margin).
    EXPECT_NEAR(car.position().y, c.expected, 0.01f) << "from " << c.height;
    EXPECT_NEAR(car.position().x, 5, 1e-4);
    EXPECT_NEAR(car.position().z, -7, 1e-4);
  }
}

TEST_F(PlayerShadow, TheShadowDropsByATwelfthOfTheGroundDistanceLessFiveHundredths) {
  for (float d : {1.28f, 3.0f, 12.0f, 0.5f}) {
    car.setPosition({0, d, 0});
    frames(1);
    EXPECT_NEAR(shadow.localPosition().y, -(d / 12 - 0.05f), 1e-4) << d;
    // Only the height changes.
    EXPECT_NEAR(shadow.localPosition().x, 0.4f, 1e-5);
    EXPECT_NEAR(shadow.localPosition().z, -0.3f, 1e-5);
  }
}

TEST_F(PlayerShadow, TheShadowLiesFlatOnFlatGroundSquareToTheVehicleWhateverItsHeading) {
  for (float heading : {0.0f, 35.0f, 200.0f}) {
    car.setEulerAngles({0, heading, 0});
    frames(2);
    // The mesh's front (its own -z) faces up; the shadow has no turn of its own about y.
    math::Vec3 front = shadow.toWorldDirection({0, 0, -1});
    EXPECT_NEAR(front.y, 1, 1e-4) << heading;
    math::Vec3 e = shadow.localEulerAngles();
    EXPECT_NEAR(e.x, 90, 1e-2) << heading;
    EXPECT_NEAR(shadow.rotation().eulerAngles().y, heading, 1e-2) << heading;
  }
}

TEST_F(PlayerShadow, VehiclesAndLayerFifteenAreNeverTakenForGround) {
  for (int layer : {names::PlayerVehicleLayer, names::OpponentLayer, names::NoGroundLayer}) {
    SceneObject& roof = makeBox("Other", 2, layer);
    car.setPosition({0, 2.5f, 0});
    frames(1);
    // The ground 2.5 below counts, not the box 0.5 below; the vehicle is not lifted.
    EXPECT_NEAR(shadow.localPosition().y, -(2.5f / 12 - 0.05f), 1e-4) << layer;
    EXPECT_NEAR(car.position().y, 2.5f, 1e-4) << layer;
    engine.destroyNow(roof);
  }
  // Any other layer does: a barrier half a unit below lifts the vehicle onto it.
  makeBox("Barrier", 2, 0);
  car.setPosition({0, 2.5f, 0});
  frames(1);
  EXPECT_NEAR(car.position().y, 4, 1e-4);
}

TEST_F(PlayerShadow, WithNoGroundBelowNothingMoves) {
  car.setPosition({0, -3, 0});
  shadow.setLocalEulerAngles({10, 20, 30});
  const math::Quat turn = shadow.localRotation();
  frames(1);
  EXPECT_NEAR(car.position().y, -3, 1e-5);
  EXPECT_NEAR(shadow.localPosition().y, 0, 1e-5);
  const math::Quat now = shadow.localRotation();
  EXPECT_NEAR(std::fabs(now.x * turn.x + now.y * turn.y + now.z * turn.z + now.w * turn.w), 1,
              1e-5);
}

TEST_F(PlayerShadow, TheRayStartsAtThePlayersVehicleWhereverTheShadowHangs) {
  // A shadow on another vehicle still measures from the player's.
  SceneObject& other = engine.createObject("Other");
  other.setPosition({0, 9, 0});
  shadow.setParent(&other, false);
  car.setPosition({0, 3, 0});
  frames(1);
  EXPECT_NEAR(shadow.localPosition().y, -(3.0f / 12 - 0.05f), 1e-4);
}
