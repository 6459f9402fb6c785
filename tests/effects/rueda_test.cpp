#include "effects/rueda.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

// Drives its object's capsule along +z at a steady speed, world units per second.
class Cruise : public Script {
 public:
  float unitsPerSecond = 0;
  void frameStep() override {
    sceneObject().getComponent<CharacterCapsule>()->move(
        {0, 0, unitsPerSecond * engine().time.frameTime});
  }
};

// Two vehicles, each with one wheel: the player's and another one.
struct Wheels : GameTest {
  SceneObject& player = makeCar("Player", {0, 2, 0});
  SceneObject& other = makeCar("Rival", {10, 2, 0});
  SceneObject& playerWheel = wheelOn(player);
  SceneObject& otherWheel = wheelOn(other);

  Wheels() { carroprincipal::carro = &player; }
  SceneObject& makeCar(const std::string& name, math::Vec3 at) {
    SceneObject& c = engine.createObject(name);
    c.setPosition(at);
    c.addComponent<CharacterCapsule>();
    c.addComponent<Cruise>();
    return c;
  }
  SceneObject& wheelOn(SceneObject& car) {
    SceneObject& w = engine.createObject("Wheel", &car);
    w.addComponent<rueda>();
    return w;
  }
  // The wheel's turn about its own z axis, degrees in (-180, 180].
  static float angleOf(const SceneObject& wheel) {
    math::Vec3 up = wheel.localRotation() * math::Vec3::up();
    return std::atan2(-up.x, up.y) * 180 / 3.14159265f;
  }
  static float wrap(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees <= -180) degrees += 360;
    return degrees;
  }
  // The turn of `wheel` over the next frame of `dt` seconds.
  float turnOverAFrame(SceneObject& wheel, float dt) {
    float before = angleOf(wheel);
    frames(1, dt);
    return wrap(angleOf(wheel) - before);
  }
};

struct SpinCase {
  float speed, dt, degrees;
};

}  // namespace

TEST(WheelSpin, TwentyDegreesAFramePerUnitPerSecondAtSixtyFramesASecond) {
  const SpinCase cases[] = {{0, 1.0f / 60, 0},
                            {1, 1.0f / 60, -20},
                            {4.5f, 1.0f / 60, -90},
                            {37, 1.0f / 60, -740},
                            {1, 1.0f / 30, -40},
                            {1, 1.0f / 120, -10},
                            {10, 0, 0}};
  for (const SpinCase& c : cases)
    EXPECT_NEAR(rueda::spinDegrees(c.speed, c.dt), c.degrees, 1e-3)
        << c.speed << " units/s over " << c.dt << " s";
}

TEST_F(Wheels, AWheelTurnsWithItsOwnVehiclesSpeedAboutItsAxle) {
  player.getComponent<Cruise>()->unitsPerSecond = 3;
  frames(3);
  EXPECT_NEAR(turnOverAFrame(playerWheel, 1.0f / 60), -60, 0.05f);
  // The standing vehicle's wheel stands too, though the player's car moves.
  EXPECT_NEAR(turnOverAFrame(otherWheel, 1.0f / 60), 0, 1e-3);
  // Only about z: its axle keeps pointing the same way.
  EXPECT_NEAR((playerWheel.localRotation() * math::Vec3::forward()).z, 1, 1e-4);
}

TEST_F(Wheels, AnOpponentsWheelsSpinAtTheOpponentsPace) {
  player.getComponent<Cruise>()->unitsPerSecond = 5;
  other.getComponent<Cruise>()->unitsPerSecond = 2;
  frames(3);
  EXPECT_NEAR(turnOverAFrame(otherWheel, 1.0f / 60), -40, 0.05f);
}

TEST_F(Wheels, TheSpinPerSecondIsTheSameAtAnyFrameRate) {
  player.getComponent<Cruise>()->unitsPerSecond = 2;
  frames(3, 1.0f / 30);
  EXPECT_NEAR(turnOverAFrame(playerWheel, 1.0f / 30), -80, 0.05f);
  frames(3, 1.0f / 120);
  EXPECT_NEAR(turnOverAFrame(playerWheel, 1.0f / 120), -20, 0.05f);
}
