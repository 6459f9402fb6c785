#include "opponents/collisionOBB.hpp"

#include <gtest/gtest.h>

#include <string>

#include "camera/camara.hpp"
#include "opponents/enemigo.hpp"
#include "opponents/item.hpp"
#include "opponents/vehicle_contact.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "ui/Finish.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

using math::Vec3;

// A box centred at `pos`, turned `yaw` degrees about the vertical, of full size `size`.
OBB boxAt(Vec3 pos, float yaw, Vec3 size = {1, 1, 1}) {
  OBB b;
  math::Quat q = math::Quat::euler({0, yaw, 0});
  b.pos = pos;
  b.forward = q * Vec3::forward();
  b.right = q * Vec3::right();
  b.up = q * Vec3::up();
  b.size = size;
  b.len = size.length();
  return b;
}

}  // namespace

TEST(OrientedBoxTest, TellsTouchingFromSeparatedBoxesWhateverTheirTurn) {
  struct Case {
    const char* what;
    OBB a, b;
    bool touching;
  };
  const Vec3 car{2, 1.4f, 4};
  const Case cases[] = {
      {"side by side 0.9 apart", boxAt({0, 0, 0}, 0), boxAt({0.9f, 0, 0}, 0), true},
      {"side by side 1.1 apart", boxAt({0, 0, 0}, 0), boxAt({1.1f, 0, 0}, 0), false},
      {"face to face exactly", boxAt({0, 0, 0}, 0), boxAt({1, 0, 0}, 0), true},
      {"nose to tail 3.9 apart", boxAt({0, 0, 0}, 0, car), boxAt({0, 0, 3.9f}, 0, car), true},
      {"nose to tail 4.1 apart", boxAt({0, 0, 0}, 0, car), boxAt({0, 0, 4.1f}, 0, car), false},
      {"one above the other", boxAt({0, 0, 0}, 0, car), boxAt({0, 1.5f, 0}, 0, car), false},
      // Turned 45 degrees a unit box reaches 0.707 along x: 1.15 apart they touch, 1.25 not.
      {"turned 45, 1.15 apart", boxAt({0, 0, 0}, 0), boxAt({1.15f, 0, 0}, 45), true},
      {"turned 45, 1.25 apart", boxAt({0, 0, 0}, 0), boxAt({1.25f, 0, 0}, 45), false},
      // A car across another's nose.
      {"crossing at 90, touching", boxAt({0, 0, 0}, 0, car), boxAt({0, 0, 2.9f}, 90, car), true},
      {"crossing at 90, apart", boxAt({0, 0, 0}, 0, car), boxAt({0, 0, 3.1f}, 90, car), false},
      // Two long boxes turned towards each other meet nose to nose in a V.
      {"meeting in a V", boxAt({0, 0, 0}, 45, {1, 1, 4}), boxAt({3, 0, 0}, -45, {1, 1, 4}), true},
      {"an open V", boxAt({0, 0, 0}, 45, {1, 1, 4}), boxAt({4, 0, 0}, -45, {1, 1, 4}), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(collisionOBB::TestIntersection(c.a, c.b), c.touching) << c.what;
    EXPECT_EQ(collisionOBB::TestIntersection(c.b, c.a), c.touching) << c.what << ", swapped";
  }
}

namespace {

// Three vehicles with boxes of size 2 x 1.4 x 4 on an empty stage; the race manager in `mode`.
struct Boxes : GameTest {
  Main& manager = engine.createObject("_MainGame").addComponent<Main>();
  SceneObject& a = vehicle("A", {0, 0, 0});
  SceneObject& b = vehicle("B", {50, 0, 0});
  SceneObject& c = vehicle("C", {100, 0, 0});

  SceneObject& vehicle(const std::string& name, Vec3 at) {
    SceneObject& o = engine.createObject(name);
    o.tag = "Vehiculo";
    o.setPosition(at);
    o.addComponent<collisionOBB>().tamano = {2, 1.4f, 4};
    return o;
  }
  collisionOBB& box(SceneObject& o) { return *o.getComponent<collisionOBB>(); }
};

}  // namespace

TEST_F(Boxes, EveryVehicleRegistersOneBoxBesideItsObject) {
  frames(1);
  ASSERT_EQ(collisionOBB::carrosOBB.size(), 3u);
  ASSERT_EQ(collisionOBB::carrosTransOBB.size(), 3u);
  EXPECT_EQ(collisionOBB::carrosTransOBB[1], &b);
  EXPECT_EQ(collisionOBB::carrosOBB[1].get(), box(b).box());
}

TEST_F(Boxes, ARegistryNeverKeepsTheBoxOfADestroyedVehicleAndStaysPaired) {
  frames(1);
  engine.destroy(b);
  frames(1);
  ASSERT_EQ(collisionOBB::carrosOBB.size(), 2u);
  ASSERT_EQ(collisionOBB::carrosTransOBB.size(), 2u);
  EXPECT_EQ(collisionOBB::carrosTransOBB[0], &a);
  EXPECT_EQ(collisionOBB::carrosTransOBB[1], &c);
  EXPECT_EQ(collisionOBB::carrosOBB[1].get(), box(c).box());
  // The box left behind is the one of the vehicle still there: touching it names it.
  c.setPosition({1.5f, 0, 0});
  frames(2);  // A box follows its vehicle in its own step, so others see the move a frame on.
  EXPECT_TRUE(box(a).encollision);
  EXPECT_EQ(box(a).you, &c);

  // A whole scene going (a new race) takes every box with it.
  engine.unloadAllScenes();
  EXPECT_TRUE(collisionOBB::carrosOBB.empty());
  EXPECT_TRUE(collisionOBB::carrosTransOBB.empty());
}

TEST_F(Boxes, TheFlagFollowsTheContactAndLetsGoWhenTheVehiclesPart) {
  frames(1);
  b.setPosition({1.9f, 0, 0.5f});
  frames(2);
  EXPECT_TRUE(box(a).encollision);
  EXPECT_EQ(box(a).you, &b);
  EXPECT_TRUE(box(b).encollision);
  EXPECT_EQ(box(b).you, &a);
  // Driven out of reach: no contact goes on against a vehicle far away.
  b.setPosition({60, 0, 0});
  frames(2);
  EXPECT_FALSE(box(a).encollision);
  EXPECT_EQ(box(a).you, &b);  // Still the last one touched.
}

TEST_F(Boxes, ABoxTurnsWithItsVehicle) {
  frames(1);
  // Across A's nose: lengthwise along x, 2.5 ahead. Unturned, A's 4-long box would not reach
  // 2.5 to the side; turned 90 degrees it does.
  b.setPosition({2.5f, 0, 0});
  frames(2);
  EXPECT_FALSE(box(a).encollision);
  a.setEulerAngles({0, 90, 0});
  frames(2);
  EXPECT_TRUE(box(a).encollision);
}

TEST_F(Boxes, AVehicleSwitchedOffIsNotTouched) {
  frames(1);
  b.setPosition({1, 0, 0});
  b.setActive(false);
  frames(2);
  EXPECT_FALSE(box(a).encollision);
}

TEST_F(Boxes, ABoxNeverTouchesOneWithTheSameCentre) {
  frames(1);
  b.setPosition({0, 0, 0});
  frames(2);
  EXPECT_FALSE(box(a).encollision);
}

// ---- Who hit whom ----

TEST(VehicleContactRules, WhoPaysForAHitInEachMode) {
  struct Case {
    GameType mode;
    bool otherPays;
    float otherHealth;
    vehicle_contact::Outcome expected;
  };
  using O = vehicle_contact::Outcome;
  const Case cases[] = {
      // Beside or behind: the other vehicle pays.
      {GameType::Circuito, true, 100, O{1, 0.5f, 20, 0, true}},
      {GameType::Tiempo, true, 100, O{1, 0.5f, 20, 0, true}},
      {GameType::Survival, true, 100, O{1, 0.8f, 0, -26, false}},
      {GameType::Survival, true, 22, O{1, 0.8f, 0, -26, false}},
      // An opponent with nothing left loses nothing more.
      {GameType::Survival, true, 0, O{1, 1, 0, 0, false}},
      {GameType::Survival, true, -4, O{1, 1, 0, 0, false}},
      // Clearly ahead: the player ran into it and pays.
      {GameType::Circuito, false, 100, O{0.8f, 1, 0, 0, false}},
      {GameType::Tiempo, false, 100, O{0.8f, 1, 0, 0, false}},
      {GameType::Survival, false, 100, O{0.8f, 1, -10, 0, false}},
  };
  for (const Case& c : cases) {
    vehicle_contact::Outcome o = vehicle_contact::hit(c.mode, c.otherPays, c.otherHealth);
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " other pays "
                                    << c.otherPays << " health " << c.otherHealth);
    EXPECT_FLOAT_EQ(o.playerSpeedFactor, c.expected.playerSpeedFactor);
    EXPECT_FLOAT_EQ(o.otherSpeedFactor, c.expected.otherSpeedFactor);
    EXPECT_FLOAT_EQ(o.turboChange, c.expected.turboChange);
    EXPECT_FLOAT_EQ(o.healthChange, c.expected.healthChange);
    EXPECT_EQ(o.turboCapped, c.expected.turboCapped);
  }
  // The turbo bonus stops at 100; survival's energy may fall below 0.
  EXPECT_FLOAT_EQ(vehicle_contact::applyToTurbo(O{1, 0.5f, 20, 0, true}, 95), 100);
  EXPECT_FLOAT_EQ(vehicle_contact::applyToTurbo(O{0.8f, 1, -10, 0, false}, 4), -6);
}

TEST(VehicleContactRules, WhereTheOtherVehicleIsDecidesTheSideAndWhoPays) {
  namespace vc = vehicle_contact;
  struct Case {
    Vec3 other;  // In the player's frame: x right, z ahead; the player at the origin.
    vc::Side side;
    bool otherPays;
  };
  const Case cases[] = {
      {{2, 0, 0}, vc::Side::Right, true},    {{-2, 0, 0}, vc::Side::Left, true},
      {{2, 0, 1.5f}, vc::Side::Right, true}, {{2, 0, 3}, vc::Side::Front, false},
      {{0, 0, 4}, vc::Side::Front, false},   {{0, 0, -4}, vc::Side::Left, true},
      {{-1, 0, -3}, vc::Side::Left, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vc::sideOf({0, 0, 0}, Vec3::right(), Vec3::forward(), c.other), c.side)
        << c.other.x << ", " << c.other.z;
    EXPECT_EQ(vc::otherTakesTheHit({0, 0, 0}, Vec3::forward(), c.other), c.otherPays)
        << c.other.x << ", " << c.other.z;
  }
  EXPECT_EQ(vc::hitGate(0, 300), 0);
  EXPECT_EQ(vc::hitGate(300, 300), 28);
  EXPECT_EQ(vc::hitGate(150, 300), 14);
}

namespace {

// The player's vehicle (speed 300 of 300, sparks) and one opponent beside it on its right, no
// ground: the test moves them by hand. Four vehicles race.
struct ContactResponse : GameTest {
  Main& manager = makeManager();
  SceneObject& me = engine.createObject("Player");
  SceneObject& sparks = engine.createObject("Sparks", &me);
  ParticleEmitter& emitter = sparks.addComponent<ParticleEmitter>();
  carroprincipal& player = me.addComponent<carroprincipal>();
  collisionOBB& myBox = me.addComponent<collisionOBB>();
  SceneObject& rival = engine.createObject("Rival");
  enemigo& driver = rival.addComponent<enemigo>();

  Main& makeManager() {
    Main& m = engine.createObject("_MainGame").addComponent<Main>();
    return m;
  }
  ContactResponse() {
    me.tag = rival.tag = "Vehiculo";
    player.chispas = &sparks;
    emitter.startLifetime = 0.05f;
    myBox.tamano = {2, 1.4f, 4};
    rival.addComponent<collisionOBB>().tamano = {2, 1.4f, 4};
    rival.setPosition({1.8f, 0, 0});
    camara::distancias = {4, 3, 2, 1};
    // Speeds change only through the contact.
    driver.aceleracion = 0;
  }
  void start(GameType mode) {
    manager.gametype = mode;
    frames(1);
    carroprincipal::conteo = -1;
    player.MaxSpeed = 300;
    player.acceleracion = 0;
  }
  // One frame at full speed with the contact on.
  void hit() {
    player.speed = 300;
    driver.speed = 1000;
    emitter.clear();
    frames(1);
  }
};

}  // namespace

TEST_F(ContactResponse, OutsideSurvivalAHitFromTheSideHalvesTheOpponentAndEarnsTurbo) {
  start(GameType::Circuito);
  item::Turbo = 90;
  const float heading = carroprincipal::fakerotacion;
  hit();
  ASSERT_TRUE(myBox.encollision);
  EXPECT_NEAR(driver.speed, 1000 * 0.5f, 1.0f);
  EXPECT_FLOAT_EQ(item::Turbo, 100);  // 90 + 20, capped.
  EXPECT_EQ(driver.health, 100);
  // Pushed to the left, away from it, sparks on the right.
  EXPECT_LT(me.position().x, 0);
  EXPECT_LT(carroprincipal::fakerotacion, heading);
  EXPECT_EQ(sparks.localPosition(), (Vec3{0.1f, 0.2f, 0}));
  EXPECT_GT(emitter.particleCount(), 0);
}

TEST_F(ContactResponse, InSurvivalTheFourthHitTakesTheOpponentDownAndTheLastOneWinsTheRace) {
  start(GameType::Survival);
  camara::distancias = {2, 1};  // The player and this one opponent.
  const float expected[] = {74, 48, 22, -4};
  for (float h : expected) {
    rival.setPosition(me.position() + Vec3{1.8f, 0, 0});
    hit();
    EXPECT_FLOAT_EQ(driver.health, h);
  }
  EXPECT_EQ(Main::enemigoseliminados, 1);
  EXPECT_TRUE(Main::terminado);
  EXPECT_TRUE(Finish::win);
  EXPECT_FLOAT_EQ(item::Turbo, 100);  // Hitting from the side costs the player nothing.
  // A fifth hit on the wreck changes nothing.
  rival.setPosition(me.position() + Vec3{1.8f, 0, 0});
  hit();
  EXPECT_FLOAT_EQ(driver.health, -4);
  EXPECT_EQ(Main::enemigoseliminados, 1);
}

TEST_F(ContactResponse, InSurvivalRunningIntoAnOpponentAheadCostsThePlayerEnergyAndSpeed) {
  start(GameType::Survival);
  rival.setPosition({0, 0, 3.8f});
  hit();
  ASSERT_TRUE(myBox.encollision);
  EXPECT_FLOAT_EQ(item::Turbo, 90);
  EXPECT_EQ(driver.health, 100);
  EXPECT_NEAR(driver.speed, 1000, 0.5f);
  EXPECT_LT(player.speed, 300 * 0.85f);
}

TEST_F(ContactResponse, AStandingPlayerIsPushedButHitsNothing) {
  start(GameType::Survival);
  player.speed = 0;
  driver.speed = 1000;
  frames(1);
  ASSERT_TRUE(myBox.encollision);
  EXPECT_LT(me.position().x, 0);
  EXPECT_EQ(driver.health, 100);
  EXPECT_EQ(emitter.particleCount(), 0);
}
