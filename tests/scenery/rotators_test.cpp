#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/math/math.hpp"
#include "scenery/Dump.hpp"
#include "scenery/ObjectRotator.hpp"
#include "scenery/Rotate.hpp"
#include "scenery/codigocubo.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

using math::Quat;
using math::Vec3;

namespace {

using Rotators = GameTest;

// Angle turned about `axis` (a unit vector) by `q`, in degrees, signed by the axis.
float turnedAbout(Quat q, Vec3 axis) {
  // A vector across the axis, turned and projected back onto the plane across it.
  Vec3 across = std::fabs(axis.y) < 0.9f ? math::cross(axis, Vec3::up()).normalized()
                                         : math::cross(axis, Vec3::right()).normalized();
  Vec3 t = q * across;
  t = (t - axis * math::dot(t, axis)).normalized();
  const float c = math::dot(across, t), s = math::dot(math::cross(across, t), axis);
  return std::atan2(s, c) * math::Rad2Deg;
}

}  // namespace

struct RateCase {
  const char* script;
  float value;    // rotationSpeed, or CameraRotateSpeed for Dump.
  Vec3 axis;      // Dump's axis weights (unused by ObjectRotator).
  float seconds;  // Time run at 60 frames per second.
  Vec3 turnAxis;  // The own axis the object turns about.
  float degrees;  // The angle it has turned through.
};

TEST_F(Rotators, TurnAtTheirRatePerSecondWhateverTheFrameTime) {
  const RateCase cases[] = {
      {"ObjectRotator", 10, {}, 1.0f, Vec3::up(), 10},      // Default rate.
      {"ObjectRotator", 90, {}, 1.0f, Vec3::up(), 90},      // A quarter turn a second.
      {"ObjectRotator", -30, {}, 2.0f, Vec3::up(), -60},    // Backwards.
      {"Dump", 55, {0, 1, 0}, 1.0f, Vec3::up(), 55},        // The scale times the weight.
      {"Dump", 55, {1, 0, 0}, 0.5f, Vec3::right(), 27.5f},  // About x.
      {"Dump", 20, {0, 0, 2}, 1.0f, Vec3::forward(), 40},   // Weights scale the rate.
      {"Dump", 55, {1, 1, 0}, 1.0f, Vec3{1, 1, 0}.normalized(), 55 * std::sqrt(2.0f)},
  };
  for (const RateCase& c : cases) {
    for (float dt : {1.0f / 60, 1.0f / 30}) {
      SceneObject& o = engine.createObject(c.script);
      if (std::string(c.script) == "Dump") {
        Dump& d = o.addComponent<Dump>();
        d.CameraRotateSpeed = c.value;
        d.axis = c.axis;
      } else {
        o.addComponent<ObjectRotator>().rotationSpeed = c.value;
      }
      frames(static_cast<int>(std::lround(c.seconds / dt)), dt);
      EXPECT_NEAR(turnedAbout(o.rotation(), c.turnAxis), c.degrees, 0.05f)
          << c.script << " " << c.value << " at dt " << dt;
      engine.destroyNow(o);
    }
  }
}

TEST_F(Rotators, DumpTurnsFiftyFiveDegreesASecondAboutXAndYByDefault) {
  Dump d;
  EXPECT_EQ(d.CameraRotateSpeed, 55);
  EXPECT_EQ(d.axis, (Vec3{1, 1, 0}));
  ObjectRotator r;
  EXPECT_EQ(r.rotationSpeed, 10);
}

TEST_F(Rotators, RotatorsStandStillWhileTheGameIsPaused) {
  SceneObject& o = engine.createObject("Mill");
  o.addComponent<ObjectRotator>().rotationSpeed = 90;
  o.addComponent<Dump>();
  frames(1);
  const Quat before = o.rotation();
  engine.time.timeScale = 0;
  frames(30);
  EXPECT_LT(math::angleBetween(before, o.rotation()), 1e-3f);
}

TEST_F(Rotators, RotateStartsFromARandomPhaseThenTurnsAtItsSpeed) {
  engine.random.seed(7);
  Random same;
  same.seed(7);
  const float r = same.value();

  SceneObject& o = engine.createObject("Sign");
  o.setRotation(Quat::euler(0, 20, 0));
  o.addComponent<Rotate>().speed = {0, 90, 0};
  frames(1, 0.0f);  // Start-up only: a frame of no time turns nothing further.
  const float phase = turnedAbout(o.rotation(), Vec3::up()) - 20;
  EXPECT_NEAR(phase, 90 * r, 0.01f);
  EXPECT_GE(phase, 0);
  EXPECT_LE(phase, 90);

  frames(60);
  EXPECT_NEAR(turnedAbout(o.rotation(), Vec3::up()), std::remainder(20 + 90 * r + 90, 360.0f),
              0.05f);
}

TEST_F(Rotators, RotateDrawsOneRandomValueForAllThreeAxes) {
  engine.random.seed(3);
  Random same;
  same.seed(3);
  const float r = same.value();
  SceneObject& o = engine.createObject("Tumbler");
  o.addComponent<Rotate>().speed = {40, 40, 0};
  frames(1, 0.0f);
  EXPECT_LT(math::angleBetween(o.rotation(), Quat::euler(40 * r, 40 * r, 0)), 1e-2f);
  EXPECT_NEAR(engine.random.value(), same.value(), 0);  // Exactly one draw was made.
}

TEST_F(Rotators, CodigocuboOrbitsThePlayersVehicleThreeDegreesEveryFrame) {
  SceneObject& car = engine.createObject("Car");
  car.setPosition({10, 0, 5});
  carroprincipal::carro = &car;
  SceneObject& cube = engine.createObject("Cube");
  cube.setPosition({10, 2, 9});  // 4 units beyond the vehicle along z.
  cube.addComponent<codigocubo>();
  for (float dt : {1.0f / 60, 1.0f / 120}) {
    const Vec3 before = cube.position() - car.position();
    frames(10, dt);  // The same angle at any frame time.
    const Vec3 after = cube.position() - car.position();
    EXPECT_NEAR(math::angleBetween(Vec3{before.x, 0, before.z}, Vec3{after.x, 0, after.z}), 30,
                0.01f);
    EXPECT_NEAR(after.y, 2, 1e-4f);
    EXPECT_NEAR(std::hypot(after.x, after.z), 4, 1e-3f);
  }
}

TEST_F(Rotators, CodigocuboWaitsWhileThereIsNoPlayersVehicle) {
  SceneObject& cube = engine.createObject("Cube");
  cube.setPosition({1, 2, 3});
  cube.addComponent<codigocubo>();
  frames(5);
  EXPECT_EQ(cube.position(), (Vec3{1, 2, 3}));
}
