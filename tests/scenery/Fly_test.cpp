#include "scenery/Fly.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/Camera.hpp"
#include "tests/game_fixture.hpp"

using math::Vec3;

namespace {

// The keys and mouse movement of the next frames, as a device would report them.
struct HeldInput : InputSource {
  std::vector<Key> keys;
  math::Vec2 mouse;
  void poll(uint64_t, InputState& state) override {
    state.keys.reset();
    for (Key k : keys) state.set(k, true);
    state.mouseDelta = mouse;
  }
};

struct FlyCamera : GameTest {
  HeldInput* device = nullptr;
  FlyCamera() {
    auto source = std::make_unique<HeldInput>();
    device = source.get();
    engine.input.setSource(std::move(source));
  }
  // Runs n frames holding `keys` and moving the mouse by `mouse` pixels in each.
  void fly(std::initializer_list<Key> keys, int n, math::Vec2 mouse = {}, float dt = 1.0f / 64) {
    device->keys = keys;
    device->mouse = mouse;
    frames(n, dt);
  }
};

}  // namespace

struct MoveCase {
  Key key;
  Vec3 direction;  // Own axis the key moves along.
};

TEST_F(FlyCamera, KeysMoveAlongItsOwnAxesAtItsSpeed) {
  const MoveCase cases[] = {
      {Key::Up, {0, 0, 1}},    {Key::W, {0, 0, 1}}, {Key::Down, {0, 0, -1}}, {Key::S, {0, 0, -1}},
      {Key::Right, {1, 0, 0}}, {Key::D, {1, 0, 0}}, {Key::Left, {-1, 0, 0}}, {Key::A, {-1, 0, 0}}};
  for (const MoveCase& c : cases) {
    SceneObject& o = engine.createObject("Fly");
    o.setPosition({5, 2, 0});
    Fly& f = o.addComponent<Fly>();
    f.speed = 8;
    fly({c.key}, 64);  // One second.
    const Vec3 moved = o.position() - Vec3{5, 2, 0};
    EXPECT_NEAR(moved.x, c.direction.x * 8, 1e-3f) << keyName(c.key);
    EXPECT_NEAR(moved.y, 0, 1e-3f) << keyName(c.key);
    EXPECT_NEAR(moved.z, c.direction.z * 8, 1e-3f) << keyName(c.key);
    engine.destroyNow(o);
    fly({}, 1);
  }
}

TEST_F(FlyCamera, MovesAlongWhereItLooks) {
  SceneObject& o = engine.createObject("Fly");
  Fly& f = o.addComponent<Fly>();
  f.rotation = {0, 90, 0};  // Looking along +x.
  fly({Key::Up}, 64);       // Default speed 10.
  EXPECT_NEAR(o.position().x, 10, 1e-3f);
  EXPECT_NEAR(o.position().z, 0, 1e-3f);
}

TEST_F(FlyCamera, TheMouseTurnsItByRotateSpeedOverDivDegreesPerPixel) {
  struct LookCase {
    int div;
    float yawAfter;    // After 10 frames of 3 pixels right, rotateSpeed 10.
    float pitchAfter;  // And 2 pixels up the screen.
  } cases[] = {{2, 150, -100}, {4, 75, -50}, {1, 300, -200}};
  for (const LookCase& c : cases) {
    SceneObject& o = engine.createObject("Fly");
    Fly& f = o.addComponent<Fly>();
    f.div = c.div;
    fly({}, 10, {3, -2});
    EXPECT_NEAR(f.rotation.y, c.yawAfter, 1e-3f) << "div " << c.div;
    EXPECT_NEAR(f.rotation.x, c.pitchAfter, 1e-3f) << "div " << c.div;
    EXPECT_NEAR(f.rotation.z, 0, 0);
    engine.destroyNow(o);
  }
}

TEST_F(FlyCamera, ADivisorOfZeroHoldsTheViewStill) {
  SceneObject& o = engine.createObject("Fly");
  Fly& f = o.addComponent<Fly>();
  f.div = 0;
  fly({}, 5, {3, 2});
  EXPECT_EQ(f.rotation, (Vec3{0, 0, 0}));
  EXPECT_LT(math::angleBetween(o.rotation(), math::Quat::identity()), 1e-3f);
}

TEST_F(FlyCamera, TheSwitchKeyTurnsItsCameraOnAndOffAndItFliesOnlyWhileOn) {
  SceneObject& rig = engine.createObject("RaceCamera");
  rig.setPosition({1, 3, -4});
  rig.setRotation(math::Quat::euler(10, 30, 0));
  SceneObject& o = engine.createObject("InspectionCamera");
  Camera& view = o.addComponent<Camera>();
  view.setEnabled(false);
  Fly& f = o.addComponent<Fly>();
  f.startFrom = &rig;

  fly({Key::Up}, 10);  // Switched off: it stays where it is.
  EXPECT_EQ(o.position(), (Vec3{0, 0, 0}));

  fly({Fly::SwitchKey}, 1);  // On: takes over the race view.
  EXPECT_TRUE(view.enabled());
  EXPECT_NEAR(math::distance(o.position(), rig.position()), 0, 1e-4f);
  EXPECT_LT(math::angleBetween(o.forward(), rig.forward()), 0.01f);
  EXPECT_NEAR(f.rotation.x, 10, 1e-3f);
  EXPECT_NEAR(f.rotation.y, 30, 1e-3f);

  fly({Fly::SwitchKey}, 10);  // Held down: one switch only.
  EXPECT_TRUE(view.enabled());
  fly({Key::Up}, 64);
  EXPECT_NEAR(math::distance(o.position(), rig.position()), 10, 1e-3f);

  fly({}, 1);
  fly({Fly::SwitchKey}, 1);  // Off again: it stops where it was.
  EXPECT_FALSE(view.enabled());
  const Vec3 left = o.position();
  fly({Key::Up}, 10);
  EXPECT_EQ(o.position(), left);
}
