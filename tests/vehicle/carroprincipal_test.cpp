#include "vehicle/carroprincipal.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "camera/camaramovimiento.hpp"
#include "opponents/item.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "ui/Finish.hpp"

namespace {

constexpr float Dt = 1.0f / 60;

// A race manager on "_MainGame", a flat road and the player's vehicle on it with the default
// tuning (MaxSpeed 300, acceleracion 20).
struct Driving : GameTest {
  Main& manager;
  SceneObject& car;
  carroprincipal& player;

  explicit Driving(GameType mode = GameType::Circuito)
      : manager(makeManager(mode)), car(makeCar()), player(car.addComponent<carroprincipal>()) {}

  SceneObject& makeCar() {
    SceneObject& road = engine.createObject("Road");
    road.tag = "calle";
    road.setPosition({0, -0.5f, 0});
    road.addComponent<BoxCollider>().size = {2000, 1, 2000};
    SceneObject& c = engine.createObject("Player");
    c.setPosition({0, 0.1f, 0});
    c.addComponent<CharacterCapsule>().center = {0, 1, 0};
    return c;
  }

  Main& makeManager(GameType mode) {
    Main& m = engine.createObject("_MainGame").addComponent<Main>();
    m.gametype = mode;
    return m;
  }
  // Runs until the start hold is over (the first frame that starts driving is not run).
  void skipHold() {
    frames(1);
    carroprincipal::conteo = 0;
  }
};

struct SurvivalDriving : Driving {
  SurvivalDriving() : Driving(GameType::Survival) {}
};

}  // namespace

TEST_F(Driving, EveryHeldFrameEndsStandingWithTheBrakeOnWhateverTheInput) {
  hold({Key::Up, Key::X, Key::Right});  // Neither throttle, turbo nor steering moves it.
  item::Turbo = 0;
  frames(1);
  const math::Vec3 grid = car.position();
  int held = 1;
  for (; held < 200; ++held) {
    frames(1);
    if (carroprincipal::conteo < 0) break;
    ASSERT_EQ(player.speed, 0) << "frame " << held;
    ASSERT_EQ(player.freno, 0) << "frame " << held;
    math::Vec3 moved = car.position() - grid;
    ASSERT_LT(std::hypot(moved.x, moved.z), 1e-4f) << "frame " << held;
  }
  // Three seconds at 60 frames per second, give or take the rounding of the clock.
  EXPECT_GE(held, 179);
  EXPECT_LE(held, 181);
}

TEST_F(Driving, TheFirstFreeFrameLetsTheBrakeGoAndTakesExactlyOneThrottleStep) {
  frames(1);
  carroprincipal::conteo = Dt / 2;  // The next step counts the hold out.
  ASSERT_EQ(player.speed, 0);
  ASSERT_EQ(player.freno, 0);
  frames(1);
  ASSERT_LT(carroprincipal::conteo, 0);
  EXPECT_EQ(player.freno, 1);
  // One step at twice `acceleracion` from rest: 40 speed units per second for one frame.
  EXPECT_FLOAT_EQ(player.speed, 40 * Dt);
  EXPECT_EQ(carroprincipal::Sspeed, player.speed);
}

TEST_F(Driving, AfterTheHoldAcceleratesAtFortyPerSecondUpToHalfTopSpeed) {
  frames(1);
  carroprincipal::conteo = Dt / 2;
  frames(1);
  const float before = player.speed;
  frames(60);
  EXPECT_NEAR(player.speed - before, 40, 0.01);
  EXPECT_EQ(player.freno, 1);  // Free running from the first free frame on.

  // 40 per second up to 150, then easing off towards the top speed without passing it.
  frames(60 * 2);
  EXPECT_NEAR(player.speed, before + 40 * 3, 0.05f);
  frames(60);
  EXPECT_LT(player.speed, 150 + 40 * 0.75f);
  frames(60 * 60);
  EXPECT_LT(player.speed, 300);
  EXPECT_GT(player.speed, 295);
  EXPECT_NEAR(player.freno, 1, 1e-4);
  EXPECT_EQ(carroprincipal::Sspeed, player.speed);
}

TEST_F(Driving, TravelsTwoHundredthsOfItsSpeedPerSecondAlongTheTravelHeading) {
  player.acceleracion = 0;  // Holds the speed where it is set.
  skipHold();
  frames(10);  // Settled on the road.
  ASSERT_TRUE(car.getComponent<CharacterCapsule>()->isGrounded());
  carroprincipal::fakerotacion = 90;
  player.slowrotacion = 90;
  player.speed = 250;
  const math::Vec3 from = car.position();
  frames(60);
  math::Vec3 moved = car.position() - from;
  EXPECT_NEAR(moved.x, 5, 0.05);
  EXPECT_NEAR(moved.z, 0, 0.01);
  EXPECT_NEAR(moved.y, 0, 0.01);  // The fall term only presses it onto the road.
}

TEST_F(Driving, CircuitTurboSpendsAFullReserveInFiveSecondsAndWidensTheView) {
  carroprincipal::cfield = 60;
  skipHold();
  item::Turbo = 100;
  hold({Key::X});

  frames(3);  // 1000 per second reaches MaxSpeed / 6 = 50 within 0.05 s.
  EXPECT_FLOAT_EQ(player.turboboost, 50);
  EXPECT_FLOAT_EQ(player.cameraFieldOfView(), 90);

  frames(300 - 3 - 3);
  EXPECT_GT(item::Turbo, 0);
  frames(6);
  EXPECT_LE(item::Turbo, 0);

  // With the reserve empty the bonus fades, half-way after about 1.45 s at 60 frames/s.
  float boost = player.turboboost;
  frames(80);
  EXPECT_GT(player.turboboost, boost * 0.5f);
  frames(20);
  EXPECT_LT(player.turboboost, boost * 0.5f);
}

TEST_F(SurvivalDriving, TurboIsCappedAtAnEighthOfTopSpeedAndSpendsNoEnergy) {
  carroprincipal::cfield = 60;
  skipHold();
  EXPECT_EQ(item::Turbo, 100);  // Survival starts with full energy.
  hold({Key::X});
  frames(120);
  EXPECT_FLOAT_EQ(player.turboboost, 300 * 0.125f);
  EXPECT_FLOAT_EQ(player.cameraFieldOfView(), 75);  // 20 x 6 / 8 = 15 degrees wider.
  EXPECT_EQ(item::Turbo, 100);
}

TEST_F(SurvivalDriving, EmptyEnergyBrakesWithSparksAndShakesThenLosesTheRace) {
  SceneObject& camObject = engine.createObject("Camera");
  camaramovimiento::cam = &camObject;
  SceneObject& sparks = engine.createObject("Sparks", &car);
  sparks.setLocalPosition({0.3f, 0.2f, 0.1f});
  ParticleEmitter& emitter = sparks.addComponent<ParticleEmitter>();
  emitter.startLifetime = 100;
  emitter.maxParticles = 100000;  // Every spark of the whole fade-out stays countable.
  player.chispas = &sparks;
  skipHold();
  frames(60);  // Up to speed with the brake off.
  item::Turbo = 0;

  int shakes = 0, bursts = 0;
  int f = 0;
  for (; f < 600 && !Main::terminado; ++f) {
    camObject.setLocalRotation(math::Quat::identity());
    const int sparksBefore = emitter.particleCount();
    const float brake = player.freno;
    frames(1);
    if (emitter.particleCount() > sparksBefore) {
      ++bursts;
      EXPECT_EQ(emitter.particleCount() - sparksBefore, static_cast<int>(std::ceil(brake * 100)));
    }
    if (!Main::terminado) {
      EXPECT_EQ(Main::key_cud, 1);
    }
    if (camObject.localRotation() != math::Quat::identity()) ++shakes;
  }
  ASSERT_TRUE(Main::terminado);
  EXPECT_FALSE(Finish::win);
  EXPECT_LE(player.freno, 0.05f);
  EXPECT_EQ(carroprincipal::conteo, 50000);
  // A shake every few frames while the brake fades out (a zero random draw shakes nothing).
  EXPECT_GT(shakes, f / 6);
  EXPECT_LT(shakes, f / 3);
  EXPECT_GE(bursts, shakes);
  EXPECT_EQ(sparks.localPosition(), (math::Vec3{0, 0.2f, 0.1f}));
}

struct TiltCase {
  float accelerationX;
  float steering;
  float degreesPerSecond;
};

class TiltSteering : public Driving, public ::testing::WithParamInterface<TiltCase> {
  void TestBody() override {}
};

TEST_P(TiltSteering, SteersByFourTimesTheSidewaysAcceleration) {
  const TiltCase& c = GetParam();
  Main::motioncontrol = true;
  skipHold();
  tilt(c.accelerationX);
  frames(1);
  float heading = carroprincipal::fakerotacion;
  frames(60);
  EXPECT_FLOAT_EQ(carroprincipal::steering, c.steering);
  EXPECT_NEAR(carroprincipal::fakerotacion - heading, c.degreesPerSecond, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Driving, TiltSteering,
                         ::testing::Values(TiltCase{0.5f, 2, 100}, TiltCase{1.0f, 4, 200},
                                           TiltCase{-0.25f, -1, -50}));

TEST_F(Driving, BothSteeringKeysRampToTheRightInASixthOfASecond) {
  skipHold();
  hold({Key::Left, Key::Right});
  frames(5);
  EXPECT_NEAR(carroprincipal::steeringwheel, 0.5, 1e-5);
  frames(5);
  EXPECT_NEAR(carroprincipal::steeringwheel, 1, 1e-5);
  frames(5);
  EXPECT_EQ(carroprincipal::steeringwheel, 1);
  // Steering has headed for +2 since the wheel passed 0.05: past half-way by now.
  EXPECT_GT(carroprincipal::steering, 1);
  EXPECT_LT(carroprincipal::steering, 2);
  EXPECT_GT(carroprincipal::fakerotacion, 0);

  hold({});
  frames(20);  // Let go: both come back to straight within a few frames.
  EXPECT_NEAR(carroprincipal::steeringwheel, 0, 0.01);
  EXPECT_NEAR(carroprincipal::steering, 0, 0.01);
}

TEST_F(Driving, StartUpLevelsTheVehicleAndResetsTheRaceWideState) {
  engine.destroyNow(car);
  carroprincipal::lap = 5;
  carroprincipal::conteo = -20;
  carroprincipal::posicionshow = "2/4";
  carroprincipal::lapshow = "4/3";
  carroprincipal::choquefuerte = true;
  SceneObject& next = engine.createObject("Player");
  next.setEulerAngles({10, 180, 5});
  next.addComponent<CharacterCapsule>();
  carroprincipal& second = next.addComponent<carroprincipal>();
  second.slowrotacion = 0;
  frames(1);
  math::Vec3 e = next.eulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3);
  EXPECT_NEAR(e.y, 180, 1e-3);
  EXPECT_NEAR(e.z, 5, 1e-3);
  EXPECT_EQ(carroprincipal::lap, 1);
  EXPECT_FLOAT_EQ(carroprincipal::conteo, 3 - Dt);
  EXPECT_EQ(carroprincipal::posicionshow, "4/4");
  EXPECT_EQ(carroprincipal::lapshow, "1/2");
  EXPECT_FALSE(carroprincipal::choquefuerte);
  EXPECT_EQ(carroprincipal::carro, &next);
  EXPECT_FLOAT_EQ(carroprincipal::fakerotacion, 180);
  // The travel heading keeps its content value and swings round after the hold.
  EXPECT_EQ(second.slowrotacion, 0);
  carroprincipal::conteo = 0;
  frames(30);
  EXPECT_GT(second.slowrotacion, 170);
}

struct PutBackCase {
  int punto;
  int expectedChild;
};

class PutBack : public Driving, public ::testing::WithParamInterface<PutBackCase> {
  void TestBody() override {}
};

TEST_P(PutBack, EndOfACrashFlightPutsTheVehicleOnTheNextWaypointAtAThirdOfTopSpeed) {
  SceneObject& path = engine.createObject("_WayPoints");
  for (int i = 0; i < 3; ++i) {
    SceneObject& wp = engine.createObject(std::to_string(i + 1), &path);
    wp.setPosition({10.0f * i, 2, 50});
    wp.setEulerAngles({10, 40.0f * i + 30, 0});
  }
  skipHold();
  player.punto = GetParam().punto;
  player.speed = 250;
  carroprincipal::choquefuerte = true;
  carroprincipal::choquemovimiento = {0.005f, 0, 0};
  frames(1);

  SceneObject& wp = *path.child(GetParam().expectedChild);
  EXPECT_FALSE(carroprincipal::choquefuerte);
  EXPECT_TRUE(math::approxEqual(car.position(), wp.position()));
  EXPECT_NEAR(car.eulerAngles().x, 0, 1e-3);  // The waypoint's pitch is taken off.
  EXPECT_NEAR(carroprincipal::fakerotacion, wp.eulerAngles().y, 1e-3);
  EXPECT_EQ(player.slowrotacion, carroprincipal::fakerotacion);
  EXPECT_FLOAT_EQ(player.speed, 100);
}

INSTANTIATE_TEST_SUITE_P(Driving, PutBack,
                         ::testing::Values(PutBackCase{1, 1},    // after waypoint 1 comes 2
                                           PutBackCase{2, 2},    // after 2 comes 3
                                           PutBackCase{3, 2}));  // the last one: itself
