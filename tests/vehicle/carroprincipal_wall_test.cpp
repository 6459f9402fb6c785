// The player's wall contacts: what the capsule's contact report records and plays at once, and
// how the next driving step resolves it (deflection, stop, hard crash and its put-back).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/camaramovimiento.hpp"
#include "opponents/item.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

constexpr float Dt = 1.0f / 60;
using math::Vec3;

// Counts the capsule's contact reports with one object.
struct ContactSpy : Component {
  SceneObject* watched = nullptr;
  int reports = 0;
  void onCapsuleContact(const CapsuleContact& hit) override {
    if (hit.sceneObject == watched) ++reports;
  }
};

// The player's vehicle facing +z on a flat road, with its spark emitter, the race camera and a
// race manager of the given mode. Top speed 300.
struct WallDriving : GameTest {
  Main& manager;
  SceneObject& cam;
  SceneObject& car;
  carroprincipal& player;
  SceneObject& sparks;
  ParticleEmitter& emitter;

  explicit WallDriving(GameType mode = GameType::Circuito)
      : manager(makeManager(mode)),
        cam(makeCamera()),
        car(makeCar()),
        player(car.addComponent<carroprincipal>()),
        sparks(engine.createObject("Sparks", &car)),
        emitter(sparks.addComponent<ParticleEmitter>()) {
    sparks.setLocalPosition({0, -0.5f, 1.5f});
    emitter.startLifetime = 100;  // Sparks live until a test clears them.
    player.chispas = &sparks;
  }

  Main& makeManager(GameType mode) {
    Main& m = engine.createObject("_MainGame").addComponent<Main>();
    m.gametype = mode;
    return m;
  }
  SceneObject& makeCamera() {
    SceneObject& c = engine.createObject("Camera");
    camaramovimiento::cam = &c;
    return c;
  }
  SceneObject& makeCar() {
    SceneObject& road = engine.createObject("Road");
    road.tag = "calle";
    road.setPosition({0, -0.5f, 0});
    road.addComponent<BoxCollider>().size = {2000, 1, 2000};
    SceneObject& c = engine.createObject("Player");
    c.tag = "Vehiculo";
    c.setPosition({0, 1.1f, 0});
    c.addComponent<CharacterCapsule>();
    return c;
  }
  SceneObject& makeBarrier(Vec3 centre, Vec3 size) {
    SceneObject& wall = engine.createObject("Barrier");
    wall.tag = "borde";
    wall.setPosition(centre);
    wall.addComponent<BoxCollider>().size = size;
    return wall;
  }
  // A path of three waypoints well away from everything else.
  SceneObject& makePath() {
    SceneObject& path = engine.createObject("_WayPoints");
    for (int i = 0; i < 3; ++i) {
      SceneObject& wp = engine.createObject(std::to_string(i + 1), &path);
      wp.setPosition({100.0f + 10 * i, 1.1f, 200});
      wp.setEulerAngles({0, 20.0f * i + 10, 0});
    }
    return path;
  }
  // Past the start hold, settled on the road, at `speed` with the brake off.
  void driveAt(float speed) {
    frames(1);
    carroprincipal::conteo = 0;
    frames(5);
    player.speed = speed;
    player.freno = 1;
  }
  // A wall contact report as the capsule gives it.
  static CapsuleContact contact(Vec3 normal, Vec3 point = {0, 0.5f, 1},
                                Vec3 moveDirection = {0, 0, 1}, const char* tag = "borde") {
    CapsuleContact c;
    c.tag = tag;
    c.point = point;
    c.normal = normal;
    c.moveDirection = moveDirection;
    return c;
  }
  // A normal in the ground plane `degrees` from the vehicle's left axis (-x), turning backwards.
  static Vec3 fromLeft(float degrees) {
    float r = degrees * math::Deg2Rad;
    return {-std::cos(r), 0, -std::sin(r)};
  }
};

struct SurvivalWallDriving : WallDriving {
  SurvivalWallDriving() : WallDriving(GameType::Survival) {}
};

}  // namespace

TEST_F(WallDriving, SettlingOnTheGroundTheRoadAndOtherVehiclesAreNoWallContacts) {
  driveAt(300);
  struct Case {
    const char* what;
    CapsuleContact hit;
    bool recorded;
  };
  CapsuleContact vehicle = contact({0, 0, -1});
  vehicle.isCharacterCapsule = true;
  vehicle.tag = "Vehiculo";
  const float steep = std::sqrt(1 - 0.6f * 0.6f);
  const Case cases[] = {
      {"moving down more steeply than 30 degrees", contact({0, 0, -1}, {}, {0, -0.6f, steep}),
       false},
      {"moving down at exactly 30 degrees", contact({0, 0, -1}, {}, {0, -0.5f, std::sqrt(0.75f)}),
       true},
      {"the road", contact({0, 0, -1}, {}, {0, 0, 1}, "calle"), false},
      {"another vehicle", vehicle, false},
      {"a barrier", contact({0, 0, -1}), true},
      {"an untagged surface", contact({0, 0, -1}, {}, {0, 0, 1}, ""), true},
  };
  for (const Case& c : cases) {
    carroprincipal::choque = false;
    carroprincipal::choquedireccion = {};
    emitter.clear();
    player.onCapsuleContact(c.hit);
    EXPECT_EQ(carroprincipal::choque, c.recorded) << c.what;
    EXPECT_EQ(emitter.particleCount() > 0, c.recorded) << c.what;
    if (c.recorded) {
      EXPECT_TRUE(math::approxEqual(carroprincipal::choquedireccion, c.hit.normal * 0.25f))
          << c.what;
    }
  }
}

TEST_F(WallDriving, DrivingIntoAnotherVehicleIsLeftToTheVehicleContact) {
  SceneObject& rival = engine.createObject("Rival");
  rival.tag = "Vehiculo";
  rival.setPosition({0, 1.1f, 6});
  rival.addComponent<CharacterCapsule>();
  ContactSpy& spy = car.addComponent<ContactSpy>();
  spy.watched = &rival;
  driveAt(300);
  bool recorded = false;
  for (int f = 0; f < 90; ++f) {
    frames(1);
    recorded = recorded || carroprincipal::choque;
  }
  ASSERT_GT(spy.reports, 0);  // The capsules did touch.
  EXPECT_FALSE(recorded);
  EXPECT_FALSE(carroprincipal::choquefuerte);
  EXPECT_EQ(emitter.particleCount(), 0);
}

TEST_F(WallDriving, AContactThrowsSparksFromItsPointAndShakesTheCameraOnceTheLastSparksHaveDied) {
  driveAt(300);
  const Vec3 point{0.4f, 0.7f, 1.2f};
  player.onCapsuleContact(contact(fromLeft(30), point));
  EXPECT_EQ(emitter.particleCount(), 50);  // ceil(300 / 300 x 50)
  EXPECT_TRUE(math::approxEqual(sparks.position(), point + Vec3{0, -0.03f, 0}));

  // 50 live sparks hold off the next contact's effects (it passes below ceil(28) = 28), but the
  // contact is still recorded.
  player.onCapsuleContact(contact({0, 0, -1}, {-0.4f, 0.7f, 1.2f}));
  EXPECT_EQ(emitter.particleCount(), 50);
  EXPECT_TRUE(math::approxEqual(sparks.position(), point + Vec3{0, -0.03f, 0}));
  EXPECT_TRUE(math::approxEqual(carroprincipal::choquedireccion, {0, 0, -0.25f}));

  // At half speed: 25 sparks, and the shake is a turn of r degrees about y and z, r in -10..9.
  player.speed = 150;
  int shaken = 0;
  for (int i = 0; i < 8; ++i) {
    emitter.clear();
    cam.setLocalRotation(math::Quat::identity());
    player.onCapsuleContact(contact(fromLeft(30), point));
    EXPECT_EQ(emitter.particleCount(), 25);
    const Vec3 e = cam.localEulerAngles();
    const float r = e.y > 180 ? e.y - 360 : e.y;
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(r, std::round(r), 1e-3);
    EXPECT_GE(r, -10 - 1e-3);
    EXPECT_LE(r, 9 + 1e-3);
    EXPECT_NEAR(e.z, e.y, 1e-3);
    if (cam.localRotation() != math::Quat::identity()) ++shaken;
  }
  EXPECT_GT(shaken, 0);
}

TEST_F(WallDriving, SparksFlyBackOutOfTheBarrierAndTheEmitterKeepsItsPlaceOnTheCar) {
  emitter.spreadAngle = 50;
  driveAt(300);
  const math::Quat facing = sparks.localRotation();
  const Vec3 normal{0, 0, -1};  // A barrier ahead, facing the vehicle.
  player.onCapsuleContact(contact(normal));
  ASSERT_EQ(emitter.particleCount(), 50);
  for (const Particle& p : emitter.particles()) EXPECT_GT(math::dot(p.velocity, normal), 0);
  EXPECT_EQ(sparks.localRotation(), facing);

  emitter.clear();
  frames(1);  // Full speed head-on: the crash burst flies out of the barrier too.
  ASSERT_TRUE(carroprincipal::choquefuerte);
  ASSERT_EQ(emitter.particleCount(), 100);
  for (const Particle& p : emitter.particles()) EXPECT_GT(math::dot(p.velocity, normal), 0);
  EXPECT_EQ(sparks.localRotation(), facing);
}

TEST_F(WallDriving, AStandingVehicleRecordsAndResolvesAContactWithoutSparksShakeOrTurn) {
  driveAt(0);
  player.acceleracion = 0;
  Main::key_cuu = 0;
  manager.setEnabled(false);  // No throttle: the vehicle keeps standing.
  const float heading = carroprincipal::fakerotacion;
  player.onCapsuleContact(contact(fromLeft(30)));
  EXPECT_TRUE(carroprincipal::choque);
  EXPECT_EQ(emitter.particleCount(), 0);
  EXPECT_EQ(cam.localRotation(), math::Quat::identity());
  frames(1);
  EXPECT_FALSE(carroprincipal::choque);
  EXPECT_FLOAT_EQ(carroprincipal::fakerotacion, heading);
  EXPECT_EQ(player.speed, 0);
}

TEST_F(SurvivalWallDriving, EachContactWithTheSparksSettledCostsFiveEnergyAndOthersNothing) {
  driveAt(300);
  ASSERT_EQ(item::Turbo, 100);
  player.onCapsuleContact(contact(fromLeft(30)));
  EXPECT_EQ(item::Turbo, 95);
  player.onCapsuleContact(contact(fromLeft(30)));  // Many sparks still live: free.
  EXPECT_EQ(item::Turbo, 95);
  emitter.clear();
  player.onCapsuleContact(contact(fromLeft(30)));
  EXPECT_EQ(item::Turbo, 90);
  player.speed = 0;  // A standing vehicle plays no effects and pays nothing.
  emitter.clear();
  player.onCapsuleContact(contact(fromLeft(30)));
  EXPECT_EQ(item::Turbo, 90);
}

TEST_F(WallDriving, OutsideSurvivalAContactCostsNoTurbo) {
  driveAt(300);
  item::Turbo = 60;
  player.onCapsuleContact(contact(fromLeft(30)));
  ASSERT_EQ(emitter.particleCount(), 50);
  EXPECT_EQ(item::Turbo, 60);
}

TEST_F(WallDriving, AGlancingContactTurnsAwayAndSlowsInTheNextStepOnce) {
  player.acceleracion = 0;  // The speed changes only by the contact.
  driveAt(300);
  const float heading = carroprincipal::fakerotacion;
  carroprincipal::choquerotacionz = 0;
  // The barrier on the right, its normal 30 degrees from the vehicle's left axis.
  player.onCapsuleContact(contact(fromLeft(30)));
  frames(1);
  EXPECT_NEAR(carroprincipal::fakerotacion - heading, -450 * Dt, 1e-3);
  EXPECT_NEAR(player.speed, 300 * (1 - 10 * Dt / 3), 1e-2);
  EXPECT_EQ(carroprincipal::steering, -0.5f);
  EXPECT_EQ(carroprincipal::steeringwheel, 0);
  EXPECT_NEAR(carroprincipal::choquerotacionz, -30.0f / 180, 1e-5);
  EXPECT_EQ(player.slowrotacion, carroprincipal::fakerotacion);
  EXPECT_FALSE(carroprincipal::choque);
  EXPECT_FALSE(carroprincipal::choquefuerte);

  // Resolved once: the next step leaves the speed alone.
  const float speed = player.speed;
  frames(1);
  EXPECT_EQ(player.speed, speed);
}

TEST_F(WallDriving, ARollKickStillDecayingIsNotRestarted) {
  player.acceleracion = 0;
  driveAt(300);
  carroprincipal::choquerotacionz = 0.3f;
  player.onCapsuleContact(contact({1, 0, 0}));  // Barrier straight on the left.
  frames(1);
  EXPECT_EQ(carroprincipal::steering, 0.5f);
  EXPECT_EQ(carroprincipal::choquerotacionz, 0.3f);
}

struct HeadOnCase {
  float shareOfTopSpeed;
  bool crashes;
};

class HeadOn : public WallDriving, public ::testing::WithParamInterface<HeadOnCase> {
  void TestBody() override {}
};

TEST_P(HeadOn, AboveAThirdOfTopSpeedCrashesAndBelowStopsDead) {
  player.acceleracion = 0;
  driveAt(300 * GetParam().shareOfTopSpeed);
  player.onCapsuleContact(contact({0, 0, -1}));  // A barrier dead ahead.
  frames(1);
  EXPECT_EQ(carroprincipal::choquefuerte, GetParam().crashes);
  EXPECT_FALSE(carroprincipal::choque);
  if (GetParam().crashes) {
    EXPECT_FLOAT_EQ(player.speed, 300 * GetParam().shareOfTopSpeed);  // Kept for the flight.
  } else {
    EXPECT_EQ(player.speed, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(WallDriving, HeadOn,
                         ::testing::Values(HeadOnCase{1.0f, true}, HeadOnCase{0.4f, true},
                                           HeadOnCase{0.34f, true}, HeadOnCase{0.3f, false},
                                           HeadOnCase{0.1f, false}));

TEST_F(WallDriving, ACrashWithNoBarrierWithinTheRaysReachIsThrownLeftForward) {
  player.acceleracion = 0;
  driveAt(240);
  const Vec3 point{0.1f, 0.9f, 1.1f};
  emitter.startLifetime = 0.5f;
  player.onCapsuleContact(contact({0, 0, -1}, point));
  emitter.clear();
  frames(1);
  ASSERT_TRUE(carroprincipal::choquefuerte);
  EXPECT_EQ(carroprincipal::choquerotaciony, -1);
  EXPECT_NEAR(carroprincipal::choquerotacionx, 15, 0.5);  // It starts settling in the flight.
  // (left-forward + normal) x 240 x 0.0005 / 12, damped for one frame of the flight at most.
  const Vec3 thrown = (Vec3{-1, 0, 1} + Vec3{0, 0, -1}) * 0.01f;
  EXPECT_LE(carroprincipal::choquemovimiento.length(), thrown.length() + 1e-6f);
  EXPECT_TRUE(math::approxEqual(carroprincipal::choquemovimiento.normalized(), {-1, 0, 0}));

  // A burst of 100 long-lived sparks where it hit; the emitter's lifetime is given back.
  ASSERT_EQ(emitter.particleCount(), 100);
  EXPECT_NEAR(emitter.particles()[0].lifetime, 5.5f, 1e-5);
  EXPECT_EQ(emitter.startLifetime, 0.5f);
  EXPECT_TRUE(math::approxEqual(sparks.position(), point + Vec3{0, -0.13f, 0}));
}

TEST_F(WallDriving, ACrashWithABarrierOnlyRightForwardIsThrownRightForward) {
  makeBarrier({7, 1, 5}, {2, 4, 40});  // Ray A from (1, y, 0) along (1, 0, 1) meets x = 6.
  player.acceleracion = 0;
  driveAt(240);
  player.onCapsuleContact(contact({0, 0, -1}));
  frames(1);
  ASSERT_TRUE(carroprincipal::choquefuerte);
  EXPECT_EQ(carroprincipal::choquerotaciony, 1);
  EXPECT_TRUE(math::approxEqual(carroprincipal::choquemovimiento.normalized(), {1, 0, 0}));
}

TEST_F(WallDriving, TheCrashFlightSpinsThenPutsTheVehicleOnTheNextWaypointAtAThirdOfTopSpeed) {
  SceneObject& path = makePath();
  driveAt(300);
  player.punto = 1;
  player.onCapsuleContact(contact({0, 0, -1}));
  frames(1);
  ASSERT_TRUE(carroprincipal::choquefuerte);
  ASSERT_EQ(carroprincipal::choquerotaciony, -1);
  const Vec3 crashedAt = car.position();
  const float crashHeading = carroprincipal::fakerotacion;
  float flightHeading = crashHeading, roll = 0;
  int flying = 0;
  for (; flying < 300 && carroprincipal::choquefuerte; ++flying) {
    frames(1);
    if (carroprincipal::choquefuerte) {
      flightHeading = carroprincipal::fakerotacion;
      roll = carroprincipal::choquerotacionz;
    }
  }
  ASSERT_FALSE(carroprincipal::choquefuerte);
  // Thrown left-forward, it spins to the right (the faster it flies, the faster) and rolls.
  EXPECT_GT(flightHeading, crashHeading);
  EXPECT_LT(roll, 0);
  EXPECT_GT(flying, 2);  // The flight lasts a moment before the put-back.
  EXPECT_LT(flying, 120);

  SceneObject& wp = *path.child(1);  // After waypoint 1 comes 2.
  const Vec3 p = car.position();
  EXPECT_NEAR(std::hypot(p.x - wp.position().x, p.z - wp.position().z), 0, 0.05);
  EXPECT_NEAR(p.y, wp.position().y, 0.05);
  EXPECT_GT((p - crashedAt).length(), 100);
  EXPECT_NEAR(carroprincipal::fakerotacion, wp.eulerAngles().y, 1e-3);
  EXPECT_EQ(player.slowrotacion, carroprincipal::fakerotacion);
  EXPECT_NEAR(player.speed, 100, 1e-3);
}

TEST_F(WallDriving, AfterTheLastWaypointTheCrashPutsTheVehicleBackOnTheLastOne) {
  SceneObject& path = makePath();
  driveAt(300);
  player.punto = 3;
  player.onCapsuleContact(contact({0, 0, -1}));
  for (int f = 0; f < 300 && (f == 0 || carroprincipal::choquefuerte); ++f) frames(1);
  ASSERT_FALSE(carroprincipal::choquefuerte);
  SceneObject& wp = *path.child(2);
  EXPECT_NEAR(std::hypot(car.position().x - wp.position().x, car.position().z - wp.position().z), 0,
              0.05);
  EXPECT_NEAR(carroprincipal::fakerotacion, 50, 1e-3);
}

TEST_F(WallDriving, AContactDuringTheFlightWaitsAndIsResolvedRightAfterThePutBack) {
  makePath();
  driveAt(300);
  player.onCapsuleContact(contact({0, 0, -1}));
  frames(1);
  ASSERT_TRUE(carroprincipal::choquefuerte);
  frames(1);
  player.onCapsuleContact(contact({0, 0, -1}));  // Head-on again, while flying.
  for (int f = 0; f < 300 && carroprincipal::choquefuerte; ++f) {
    frames(1);
    if (carroprincipal::choquefuerte) {
      ASSERT_TRUE(carroprincipal::choque);
    }
  }
  ASSERT_FALSE(carroprincipal::choquefuerte);
  // Resolved in the put-back step itself: at exactly a third of top speed a head-on contact is
  // no crash, so it stops the vehicle on the waypoint.
  EXPECT_FALSE(carroprincipal::choque);
  EXPECT_EQ(player.speed, 0);
}

TEST_F(WallDriving, DrivingStraightIntoABarrierAtFullSpeedStartsAHardCrashWithSparks) {
  emitter.startLifetime = 0.45f;
  makeBarrier({0, 1, 8}, {40, 4, 1});
  driveAt(300);
  int f = 0;
  for (; f < 120 && !carroprincipal::choquefuerte; ++f) frames(1);
  ASSERT_TRUE(carroprincipal::choquefuerte);
  EXPECT_GE(emitter.particleCount(), 100);
  // Dead on, the barrier's normal cancels the rays' forward part: thrown sideways along it.
  EXPECT_NEAR(carroprincipal::choquemovimiento.z, 0, 1e-4);
  EXPECT_GT(std::fabs(carroprincipal::choquemovimiento.x), 0);
  EXPECT_NEAR(sparks.position().z, 7.5f, 0.05f);
}
