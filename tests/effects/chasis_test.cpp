/*
 * Checks how a vehicle's body leans, first through the static formulas of chasis and then on a
 * body object under a driven vehicle. Steering values go in through carroprincipal's statics, a
 * frame turns them into a roll input between level and full lean, and the body's local rotation
 * shows the result. A hard crash and a disabled controller each replace that path with a pose of
 * their own. The last test builds its own engine to cover a vehicle that has no controller.
 */
#include "effects/chasis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

constexpr float Dt = 1.0f / 60;

// The player's vehicle on a road with its body; after the first frame the start hold is made
// endless, so the controller leaves the steering values to the test.
struct BodyRoll : GameTest {
  Main& manager = engine.createObject("_MainGame").addComponent<Main>();
  SceneObject& car = makeCar();
  carroprincipal& player = car.addComponent<carroprincipal>();
  SceneObject& body = engine.createObject("Body", &car);
  chasis& roll = body.addComponent<chasis>();

  BodyRoll() {
    frames(1);
    carroprincipal::conteo = 1e6f;
  }
  SceneObject& makeCar() {
    SceneObject& road = engine.createObject("Road");
    // The box is 1 unit high and centred at -0.5, which puts the road surface at y = 0, below the
    // capsule's start height.
    road.setPosition({0, -0.5f, 0});
    road.addComponent<BoxCollider>().size = {200, 1, 200};
    SceneObject& c = engine.createObject("Player");
    c.setPosition({0, 1.1f, 0});
    c.addComponent<CharacterCapsule>();
    return c;
  }
  // The body's roll, degrees in (-180, 180].
  float bodyRoll() const {
    // The angle may come back as 0 to 360, so a lean of -60 can read as 300; folding it keeps the
    // sign that the tests compare.
    float z = body.localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
  float bodyPitch() const {
    float x = body.localEulerAngles().x;
    return x > 180 ? x - 360 : x;
  }
};

struct TargetCase {
  float steeringwheel, target, smoothTime;
};

}  // namespace

// The float 0.1 lies a little above the double 0.1, so it already leans.
TEST(RollTarget, TheWheelPastATenthEitherWayLeansFullyOtherwiseLevel) {
  // Leaning uses the slower 0.12 s and returning to level 0.06 s. 0.0999 is still level, so the
  // switch at a tenth is a step and not a ramp.
  const TargetCase cases[] = {{0.05f, 0, 0.06f}, {0.2f, 1, 0.12f}, {-0.2f, -1, 0.12f},
                              {0, 0, 0.06f},     {0.1f, 1, 0.12f}, {-0.1f, -1, 0.12f},
                              {1, 1, 0.12f},     {-1, -1, 0.12f},  {0.0999f, 0, 0.06f}};
  for (const TargetCase& c : cases) {
    chasis::RollTarget t = chasis::rollTarget(c.steeringwheel);
    EXPECT_EQ(t.target, c.target) << c.steeringwheel;
    EXPECT_EQ(t.smoothTime, c.smoothTime) << c.steeringwheel;
  }
}

TEST(RollTarget, EachFrameCoversTheCriticallyDampedShareAndNeverOvershoots) {
  // Towards 1 over 0.12 s at 60 frames a second: x = 2 / 0.12 / 60.
  const float x = 2 / 0.12f * Dt;
  // With no starting speed, the distance left after a frame is (1 + x) / e^x, and the polynomial
  // below the line approximates e^x. Here x is about 0.278, which gives a share of about 0.032.
  const float share = 1 - (1 + x) / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  EXPECT_NEAR(chasis::easeRoll(0, 0.5f, Dt), share, 1e-5);
  // From -1 the distance to the target is 2, so the same share moves the roll twice as far, to
  // about -0.936.
  EXPECT_NEAR(chasis::easeRoll(-1, 0.5f, Dt), -1 + 2 * share, 1e-5);
  float r = 0;
  for (int i = 0; i < 600; ++i) {
    r = chasis::easeRoll(r, 0.5f, Dt);
    ASSERT_LE(r, 1);
  }
  // About 0.968 of the distance is left after each frame; over 600 frames that shrinks to almost
  // nothing.
  EXPECT_NEAR(r, 1, 1e-4);
}

TEST(CrashRoll, ThirtyDegreesPerUnitOfSteeringAtMostFortyFiveEitherWay) {
  const std::pair<float, float> cases[] = {{0, 0},   {1, -30}, {-1, 30},   {1.5f, -45},
                                           {2, -45}, {-2, 45}, {0.5f, -15}};
  // The limit is reached at 1.5, as 1.5 x 30 = 45; a steering of 2 would give 60 and is cut.
  for (auto [steering, roll] : cases) EXPECT_NEAR(chasis::crashRoll(steering), roll, 1e-4);
}

TEST_F(BodyRoll, TheBodyRollsSixtyDegreesAgainstAHeldRightTurn) {
  carroprincipal::steeringwheel = 0.2f;
  frames(1);
  EXPECT_NEAR(bodyRoll(), -60 * roll.rollInput(), 1e-3);
  EXPECT_GT(roll.rollInput(), 0);
  // A fresh smoothing speed every frame covers about 3 % of the way a frame.
  frames(120);
  // 121 frames leave 0.968^121, about 0.02 of the way, so the roll is 60 x 0.98 = 58.8.
  EXPECT_NEAR(bodyRoll(), -58.8f, 0.1f);
  frames(480);
  EXPECT_NEAR(bodyRoll(), -60, 1e-2);
  carroprincipal::steeringwheel = -0.5f;
  frames(600);
  EXPECT_NEAR(bodyRoll(), 60, 1e-2);
  carroprincipal::steeringwheel = 0.05f;
  frames(600);
  EXPECT_NEAR(bodyRoll(), 0, 1e-2);
}

TEST_F(BodyRoll, WithTiltSteeringTheRollAlsoLeansAfterTheRawSteering) {
  Main::motioncontrol = true;
  carroprincipal::steeringwheel = 0;
  carroprincipal::steering = 1.5f;
  frames(1);
  // Level target, then 0.15 of the way to 1.5 / 1.5.
  EXPECT_NEAR(roll.rollInput(), 0.15f, 1e-5);
  frames(200);
  // Repeating the two steps settles where they balance. Easing to level over 0.06 s keeps about
  // 0.892 of the value, and the blend then gives 0.85 x 0.892 r + 0.15 = r, so r is about 0.62.
  EXPECT_GT(roll.rollInput(), 0.5f);
  EXPECT_LT(roll.rollInput(), 1);
}

TEST_F(BodyRoll, TheRollKickOfAWallContactLosesATenthEveryFrame) {
  carroprincipal::choquerotacionz = 10;
  const float expected[] = {9, 8.1f, 7.29f, 6.561f};
  for (float e : expected) {
    frames(1);
    EXPECT_NEAR(carroprincipal::choquerotacionz, e, 1e-4);
  }
  carroprincipal::choquerotacionz = 0;
  frames(1);
  EXPECT_EQ(carroprincipal::choquerotacionz, 0);
}

TEST_F(BodyRoll, DuringAHardCrashTheBodyPitchesByTheCrashAngleAndRollsWithTheSteering) {
  carroprincipal::choquefuerte = true;
  carroprincipal::choquemovimiento = {0, 40, 0};  // Still flying after the frame.
  carroprincipal::choquerotacionx = 12;
  carroprincipal::steering = 2;
  body.setLocalEulerAngles({0, 25, 0});
  frames(1);
  // If the crash ended within the frame, the checks below would measure the ordinary roll instead.
  ASSERT_TRUE(carroprincipal::choquefuerte);
  EXPECT_NEAR(bodyRoll(), -45, 1e-3);
  // The pitch is the crash angle the body saw this frame (the controller eases it first).
  EXPECT_NEAR(bodyPitch(), carroprincipal::choquerotacionx, 1e-3);
  // Keeps the comparison above from passing merely because both angles had eased to zero.
  EXPECT_GT(bodyPitch(), 5);
  EXPECT_NEAR(body.localEulerAngles().y, 25, 1e-3);
}

TEST_F(BodyRoll, OnceADriverHasTakenTheCarOverTheBodySitsLevel) {
  carroprincipal::steeringwheel = 1;
  frames(30);
  ASSERT_LT(bodyRoll(), -30);
  // All three angles start away from zero, and a single frame must clear them, so the body snaps
  // level instead of easing there.
  body.setLocalEulerAngles({5, 25, -40});
  player.setEnabled(false);
  frames(1);
  math::Vec3 e = body.localEulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-4);
  EXPECT_NEAR(e.y, 0, 1e-4);
  EXPECT_NEAR(e.z, 0, 1e-4);
}

TEST(BodyRollContent, ABodyOnAVehicleWithoutThePlayersControllerSaysSoOnceAndStaysStill) {
  TypeRegistry::instance().resetAllStatics();
  Engine engine;
  std::vector<std::string> lines;
  LogSink previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
  SceneObject& car = engine.createObject("Rival");
  SceneObject& body = engine.createObject("Body", &car);
  body.addComponent<chasis>();
  carroprincipal::steeringwheel = 1;
  for (int i = 0; i < 3; ++i) engine.step(Dt);
  // The sink writes to a local vector, so it is put back before the first ASSERT, which can leave
  // the function early.
  setLogSink(previous);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/Rival/Body"), std::string::npos);
  EXPECT_NE(lines[0].find("carroprincipal"), std::string::npos);
  EXPECT_NEAR(body.localEulerAngles().z, 0, 1e-4);
  TypeRegistry::instance().resetAllStatics();
}
