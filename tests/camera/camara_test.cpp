/*
 * Poses a vehicle, runs frames and reads where the camera ends up. The rig follows the vehicle
 * object and the camera hangs under the rig, so the camera's world pose combines the rig's pose
 * with its own local one. Except in the field of view test, no object carries a carroprincipal,
 * and the tests write its static values themselves to play the part of the driving step.
 */
#include "camera/camara.hpp"

#include <gtest/gtest.h>

#include "camera/billboard.hpp"
#include "camera/camaramovimiento.hpp"
#include "opponents/item.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "platform/render/Camera.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

// The rig following a vehicle object, with the camera object at local (2, 3, -6) in it.
struct RaceCamera : GameTest {
  SceneObject& car = engine.createObject("Player");
  SceneObject& rig = engine.createObject("Rig");
  SceneObject& camObject = engine.createObject("Camera", &rig);
  // Members initialise in declaration order: addRig() needs car and rig, addCamera() needs
  // camObject, so the three objects must stay above these two lines.
  camara& follow = addRig();
  camaramovimiento& mover = addCamera();

  camara& addRig() {
    camara& c = rig.addComponent<camara>();
    c.carrocontenedor = &car;
    return c;
  }
  camaramovimiento& addCamera() {
    camObject.setLocalPosition({2, 3, -6});
    camObject.setLocalEulerAngles({8, 0, 0});
    return camObject.addComponent<camaramovimiento>();
  }
};

}  // namespace

TEST_F(RaceCamera, CameraObjectKeepsItsStartHeightAndDistanceButNoSidewaysOffset) {
  frames(1);
  EXPECT_EQ(camaramovimiento::cam, &camObject);
  EXPECT_EQ(camObject.localPosition(), (math::Vec3{0, 3, -6}));
}

TEST_F(RaceCamera, RigFollowsTheVehicleAndClosesHalfOfANinetyDegreeTurnInAboutSixFrames) {
  frames(1);
  car.setPosition({5, 1, 40});
  carroprincipal::fakerotacion = 90;
  frames(6);
  EXPECT_NEAR(rig.eulerAngles().y, 45, 1);
  EXPECT_TRUE(math::approxEqual(rig.position(), car.position()));
  // If six frames halve the remaining angle, 120 more are twenty halvings: 45 / 2^20, far below
  // the 0.01 tolerance.
  frames(120);
  EXPECT_NEAR(rig.eulerAngles().y, 90, 0.01);
}

TEST_F(RaceCamera, HardCrashFreezesTheRigAndWatchesTheFlyingVehicle) {
  frames(1);
  // Nothing else in this scene fills in the vehicle pointer. The new position and the 120 degree
  // heading would both move an unfrozen rig, so staying at zero shows the freeze.
  carroprincipal::carro = &car;
  carroprincipal::choquefuerte = true;
  car.setPosition({20, 5, 10});
  carroprincipal::fakerotacion = 120;
  frames(3);
  EXPECT_EQ(rig.position(), math::Vec3::zero());
  EXPECT_NEAR(rig.eulerAngles().y, 0, 1e-4);
  math::Vec3 toCar = (car.position() - camObject.position()).normalized();
  EXPECT_NEAR(math::angleBetween(camObject.forward(), toCar), 0, 0.01);
}

TEST_F(RaceCamera, AShakeEasesBackToTheStartRotation) {
  frames(1);
  const math::Quat rest = camObject.localRotation();
  camObject.setLocalEulerAngles({0, 9, 9});
  const float shake = math::angleBetween(camObject.localRotation(), rest);
  frames(21);  // Half of it is undone after about 0.35 s.
  EXPECT_NEAR(math::angleBetween(camObject.localRotation(), rest), shake / 2, 0.5);
  // The shake also took off the camera's 8 degree start pitch, about 15 degrees in all:
  // within a degree after about 1.5 s.
  frames(70);
  // 91 frames at one halving per 21 are about 4.3 halvings, which leave roughly 0.75 of the 15
  // degrees.
  EXPECT_LT(math::angleBetween(camObject.localRotation(), rest), 1);
}

TEST_F(RaceCamera, BillboardsFaceTheCamera) {
  SceneObject& label = engine.createObject("Label");
  label.setPosition({4, 0, 10});
  label.addComponent<billboard>();
  frames(2);
  math::Vec3 toCamera = (camObject.position() - label.position()).normalized();
  EXPECT_NEAR(math::angleBetween(label.forward(), toCamera), 0, 0.01);
}

TEST_F(RaceCamera, TheDrivingStepsFieldOfViewReachesTheChildCameraInTheSameFrame) {
  Camera& view = camObject.addComponent<Camera>();
  view.fieldOfView = 55;
  SceneObject& inner = engine.createObject("Inner", &camObject);
  Camera& innerView = inner.addComponent<Camera>();
  engine.createObject("_MainGame").addComponent<Main>();
  car.addComponent<CharacterCapsule>();
  carroprincipal& player = car.addComponent<carroprincipal>();
  frames(1);
  EXPECT_EQ(carroprincipal::cfield, 55);
  carroprincipal::conteo = 0;
  item::Turbo = 100;
  hold({Key::X});
  for (int f = 0; f < 5; ++f) {
    frames(1);
    // The boost is read after the frame, so a camera lagging one frame behind would fail while it
    // rises. A boost of 25 gives 55 + 15 = 70.
    const float expected = 55 + player.turboboost / 50 * 30;
    EXPECT_FLOAT_EQ(view.fieldOfView, expected);
    EXPECT_FLOAT_EQ(innerView.fieldOfView, expected);
  }
  // 85 is 55 + 30, so the boost must have reached 50 within the five frames.
  EXPECT_FLOAT_EQ(view.fieldOfView, 85);
}
