#include "vehicle/carroorientacion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "tests/game_fixture.hpp"

namespace {

constexpr float Dt = 1.0f / 60;

// A vehicle at height 1 with four probes at its corners, each capped 0.5 above itself, over a
// ground box whose top is at `groundTop` and which may be tilted about z.
struct GroundEstimate : GameTest {
  SceneObject& ground = engine.createObject("Ground");
  SceneObject& car = engine.createObject("Car");
  carroorientacion* estimator = nullptr;

  // Probes `probeDrop` below the vehicle at `carHeight`, caps `cap` above the probes.
  void build(float groundTop, float tiltDegrees = 0, float carHeight = 1, float probeDrop = 0,
             float cap = 0.5f) {
    ground.addComponent<BoxCollider>().size = {200, 1, 200};
    ground.setRotation(math::Quat::euler(0, 0, tiltDegrees));
    ground.setPosition(ground.rotation() * math::Vec3{0, groundTop - 0.5f, 0});
    car.setPosition({0, carHeight, 0});
    auto e = std::make_unique<carroorientacion>();
    SceneObject** probes[4] = {&e->backLeft, &e->backRight, &e->frontLeft, &e->frontRight};
    const math::Vec3 at[4] = {
        {-0.8f, 0, -1.2f}, {0.8f, 0, -1.2f}, {-0.8f, 0, 1.2f}, {0.8f, 0, 1.2f}};
    for (int k = 0; k < 4; ++k) {
      SceneObject& p = engine.createObject("Probe " + std::to_string(k), &car);
      p.setLocalPosition(at[k] - math::Vec3{0, probeDrop, 0});
      engine.createObject("Cap", &p).setLocalPosition({0, cap, 0});
      *probes[k] = &p;
    }
    estimator = &static_cast<carroorientacion&>(car.addComponent(std::move(e)));
  }
  // Moves the ground's top to `top`, untilted.
  void groundAt(float top) { ground.setPosition({0, top - 0.5f, 0}); }
  float rightRear() const { return estimator->smoothedHeights()[0]; }
};

}  // namespace

TEST_F(GroundEstimate, HeightsRiseAlmostAtOnceToTheGround) {
  build(0.5f);
  frames(3);
  // Every step falls a little and snaps back up: the heights hover just under the ground.
  for (float h : estimator->smoothedHeights()) EXPECT_NEAR(h, 0.5f, 0.05f);
}

TEST_F(GroundEstimate, HeightsFallWithASpeedThatRampsUpButNeverPastSixUnitsASecond) {
  build(0.5f);
  frames(30);
  groundAt(-0.5f);  // 1.5 below the probes, within their reach.
  std::vector<float> drops;
  float previous = rightRear();
  for (int i = 0; i < 60; ++i) {
    frames(1);
    drops.push_back(previous - rightRear());
    previous = rightRear();
  }
  for (size_t i = 0; i < drops.size(); ++i) EXPECT_LE(drops[i], 6 * Dt + 1e-5f) << i;
  for (size_t i = 1; i < 30; ++i) EXPECT_GT(drops[i], drops[i - 1]) << i;
  EXPECT_GT(rightRear(), -0.5f - 0.01f);
  frames(600);
  EXPECT_NEAR(rightRear(), -0.5f, 0.05f);
}

TEST_F(GroundEstimate, AHeightSnapsBackUpOnceTheGroundIsAtOrAboveIt) {
  build(0.5f);
  frames(30);
  groundAt(-0.5f);
  frames(90);
  ASSERT_LT(rightRear(), 0.3f);
  groundAt(0.5f);
  frames(6);  // About half the way up every frame.
  EXPECT_NEAR(rightRear(), 0.5f, 0.05f);
}

TEST_F(GroundEstimate, HeightsNeverRiseAboveTheProbesCap) {
  build(0.8f, 0, 1, 0, -0.5f);  // Ground at 0.8, caps at 0.5.
  frames(30);
  for (float h : estimator->smoothedHeights()) EXPECT_NEAR(h, 0.5f, 1e-5f);
}

TEST_F(GroundEstimate, HeightsNeverFallBelowTheVehicleLessEighteenAndAHalf) {
  build(2, 0, 30, 27, 20);  // Probes at 3 over ground at 2; the vehicle at 30 allows 11.5.
  frames(30);
  for (float h : estimator->smoothedHeights()) EXPECT_NEAR(h, 30 - 18.5f, 1e-4f);
}

TEST_F(GroundEstimate, UpFollowsATiltedGroundAndStaysWhileAProbeMisses) {
  build(0, 10);
  frames(60);
  const math::Vec3 expected = math::Quat::euler(0, 0, 10) * math::Vec3::up();
  // Within a fraction of a degree: the wheels hover under the ground by slightly different
  // amounts.
  EXPECT_LT(math::angleBetween(estimator->upDir, expected), 0.1f)
      << estimator->upDir.x << " " << estimator->upDir.y << " " << estimator->upDir.z;
  EXPECT_NEAR(estimator->upDir.length(), 1, 1e-5f);
  // One probe lifted out of reach: the estimate keeps its last value.
  estimator->frontRight->setLocalPosition({0.8f, 30, 1.2f});
  ground.setRotation(math::Quat::identity());
  const math::Vec3 before = estimator->upDir;
  frames(10);
  EXPECT_EQ(estimator->upDir, before);
}

TEST_F(GroundEstimate, AProbeWithoutItsCapIsRejectedWithOneLine) {
  std::vector<std::string> errors;
  LogSink previous = setLogSink([&](const std::string& line) { errors.push_back(line); });
  auto e = std::make_unique<carroorientacion>();
  SceneObject& p = engine.createObject("Probe", &car);
  e->backLeft = e->backRight = e->frontLeft = e->frontRight = &p;
  auto& added = car.addComponent(std::move(e));
  setLogSink(previous);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/Car"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("field backLeft"), std::string::npos) << errors[0];
  EXPECT_FALSE(added.enabled());
  frames(2);
}
