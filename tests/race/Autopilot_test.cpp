#include "race/Autopilot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "opponents/item.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

// A wide flat road, the race manager and the player's vehicle (a race vehicle's top speed)
// heading along +z; the path is
// laid out by each test. The autopilot is plugged in as an input overlay.
struct AutopilotTest : GameTest {
  Main& manager = engine.createObject("_MainGame").addComponent<Main>();
  SceneObject& path = engine.createObject("_WayPoints");
  SceneObject& car = makeCar();
  carroprincipal& player = addPlayer();
  Autopilot& pilot = addPilot();

  SceneObject& makeCar() {
    SceneObject& road = engine.createObject("Road");
    road.tag = "calle";
    road.setPosition({0, -0.5f, 0});
    road.addComponent<BoxCollider>().size = {4000, 1, 4000};
    SceneObject& c = engine.createObject("Player");
    c.setPosition({0, 0.1f, 0});
    c.addComponent<CharacterCapsule>().center = {0, 1, 0};
    return c;
  }
  carroprincipal& addPlayer() {
    carroprincipal& p = car.addComponent<carroprincipal>();
    p.MaxSpeed = 1850;  // 37 units per second, as the race vehicles.
    p.acceleracion = 210;
    return p;
  }
  Autopilot& addPilot() {
    auto p = std::make_unique<Autopilot>(engine);
    Autopilot& ref = *p;
    engine.input.addOverlay(std::move(p));
    return ref;
  }
  // Waypoints along the polyline through `corners`, about 32 apart.
  void layPath(const std::vector<math::Vec3>& corners) {
    int n = 0;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
      math::Vec3 a = corners[i], b = corners[i + 1];
      int steps = std::max(1, static_cast<int>(std::round(math::distance(a, b) / 32)));
      for (int k = 0; k < steps; ++k)
        engine.createObject(std::to_string(++n), &path)
            .setPosition(math::lerp(a, b, static_cast<float>(k) / static_cast<float>(steps)) +
                         math::Vec3{0, 1, 0});
    }
  }
  // Straight ahead for a long way, then back on a parallel line.
  void layStraight() { layPath({{0, 0, 0}, {0, 0, 3200}, {60, 0, 3200}, {60, 0, 0}, {0, 0, 0}}); }
  // 100 straight ahead, then a right-angle bend to the right.
  void layBend() { layPath({{0, 0, 0}, {0, 0, 100}, {400, 0, 100}, {400, 0, -300}, {0, 0, 0}}); }
  // Starts the race at once and sets the vehicle going at `speed`, brake off.
  void drive(float speed) {
    frames(1);
    carroprincipal::conteo = -1;
    player.speed = speed;
    player.freno = 1;
  }
  const Autopilot::Decision& decideNow() {
    frames(1);
    return pilot.lastDecision();
  }
};

}  // namespace

TEST_F(AutopilotTest, SteersBackOntoThePathAndFollowsIt) {
  layStraight();
  car.setPosition({6, 0.1f, 40});
  drive(1000);
  EXPECT_TRUE(decideNow().left);  // The path lies to the left.
  frames(60 * 6);
  EXPECT_LT(std::fabs(car.position().x), 1.5f);
  EXPECT_GT(car.position().z, 40 + 100);
  EXPECT_NEAR(std::remainder(carroprincipal::fakerotacion, 360.0f), 0, 5);
}

TEST_F(AutopilotTest, BrakesBeforeASharpBendOnlyWhenItComesUpFast) {
  layBend();
  car.setPosition({0, 0.1f, 60});
  player.acceleracion = 0;  // Holds the speed set.
  struct Case {
    float speed;
    bool brake;
  };
  for (Case c : {Case{1850, true}, Case{500, false}}) {
    car.setPosition({0, 0.1f, 60});
    drive(c.speed);
    EXPECT_EQ(decideNow().brake, c.brake) << c.speed;
  }
}

TEST_F(AutopilotTest, FiresTheTurboOnAStraightWhenTheReserveAllows) {
  layStraight();
  car.setPosition({0, 0.1f, 60});
  drive(1800);
  for (float reserve : {60.0f, 10.0f}) {
    item::Turbo = reserve;
    EXPECT_EQ(decideNow().turbo, reserve > pilot.turboReserve) << reserve;
  }
}

TEST_F(AutopilotTest, KeepsTheTurboForAfterTheBend) {
  layBend();
  car.setPosition({0, 0.1f, 40});
  drive(1200);
  item::Turbo = 100;
  EXPECT_FALSE(decideNow().turbo);
}

TEST_F(AutopilotTest, LetsGoOfItsKeysWhenNoPlayerIsDriving) {
  layStraight();
  car.setPosition({6, 0.1f, 40});
  drive(1000);
  EXPECT_TRUE(engine.input.keyHeld(Key::Left) || decideNow().left);
  player.setEnabled(false);  // The race is over: the computer driver has the vehicle.
  frames(1);
  for (Key k : {Key::Left, Key::Right, Key::Down, Key::X}) EXPECT_FALSE(engine.input.keyHeld(k));
  engine.destroyNow(car);
  frames(1);
  for (Key k : {Key::Left, Key::Right, Key::Down, Key::X}) EXPECT_FALSE(engine.input.keyHeld(k));
}

TEST_F(AutopilotTest, DrivesTheCandidateVehicleThatStaysInTheRace) {
  layStraight();
  SceneObject& chosen = engine.createObject("Chosen");
  chosen.setPosition({-6, 0.1f, 40});
  chosen.addComponent<CharacterCapsule>().center = {0, 1, 0};
  chosen.addComponent<carroprincipal>().MaxSpeed = 1850;
  frames(1);             // The first look finds the first candidate...
  car.setActive(false);  // ...which the race then switches off.
  carroprincipal::conteo = -1;
  EXPECT_TRUE(decideNow().right);  // The path lies to the right of the one still racing.
}
