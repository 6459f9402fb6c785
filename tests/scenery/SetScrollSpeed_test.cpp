/*
 * Runs frames of a fixed 1/64 s on objects carrying a SetScrollSpeed and compares its timer with
 * speed times elapsed seconds, negated when flipped. Where the object has a MeshRenderer, the same
 * number is read back from that renderer's own material, while the material shared between
 * surfaces must stay untouched. Two further cases are a time scale of zero and an object with no
 * renderer, which logs a single line.
 */
#include "scenery/SetScrollSpeed.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"

namespace {

struct ScrollTimer : GameTest {
  // Every surface of a test gets this same material, so a timer written here instead of into a
  // renderer's own material would show up.
  std::shared_ptr<Material> shared = std::make_shared<Material>("scroll");
  // A scrolling surface with the script on it.
  SetScrollSpeed& surface(float speed, bool flip) {
    SceneObject& o = engine.createObject("Water");
    o.addComponent<MeshRenderer>().setSharedMaterial(shared);
    SetScrollSpeed& s = o.addComponent<SetScrollSpeed>();
    s.speed = speed;
    s.flipDirection = flip;
    return s;
  }
};

}  // namespace

struct ScrollCase {
  float speed;
  bool flip;
  float seconds;
  float timer;
};

TEST_F(ScrollTimer, TimerRunsAtItsSpeedAndFlipRunsItBackwardsWithoutLimit) {
  const ScrollCase cases[] = {
      {0, false, 1, 0},     // The default stands still.
      {0.5f, false, 2, 1},  // Units per second.
      {2, false, 1.5f, 3},  //
      {2, true, 1, -2},     // Backwards, below zero.
      {2, true, 5, -10},    // And on without limit.
      {-1, true, 2, 2},     // A negative speed flipped runs forwards.
  };
  for (const ScrollCase& c : cases) {
    SetScrollSpeed& s = surface(c.speed, c.flip);
    // 1/64 is exact in binary and each duration is a whole number of frames, so 1.5 s is 96 of
    // them and no rounding builds up.
    frames(static_cast<int>(c.seconds * 64), 1.0f / 64);
    EXPECT_NEAR(s.timer, c.timer, 1e-4f) << c.speed << (c.flip ? " flipped" : "");
    MeshRenderer* r = s.sceneObject().getComponent<MeshRenderer>();
    EXPECT_NEAR(r->material().getFloat(names::EnvTimer), c.timer, 1e-4f);
    engine.destroyNow(s.sceneObject());
  }
}

TEST_F(ScrollTimer, WritesTheTimerIntoThisRenderersOwnMaterialOnly) {
  SetScrollSpeed& a = surface(1, false);
  SetScrollSpeed& b = surface(3, false);
  frames(32, 1.0f / 64);
  EXPECT_NEAR(a.sceneObject().getComponent<MeshRenderer>()->material().getFloat(names::EnvTimer),
              0.5f, 1e-5f);
  EXPECT_NEAR(b.sceneObject().getComponent<MeshRenderer>()->material().getFloat(names::EnvTimer),
              1.5f, 1e-5f);
  EXPECT_FALSE(shared->hasProperty(names::EnvTimer));  // The shared material is left as loaded.
}

TEST_F(ScrollTimer, TimerStopsWhileTheGameIsPaused) {
  SetScrollSpeed& s = surface(1, false);
  frames(64, 1.0f / 64);
  engine.time.timeScale = 0;
  frames(64, 1.0f / 64);
  EXPECT_NEAR(s.timer, 1, 1e-5f);
}

TEST_F(ScrollTimer, WithoutARendererTheTimerStillRunsAndOneLineSaysWhy) {
  std::vector<std::string> lines;
  LogSink previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
  SceneObject& o = engine.createObject("Board");
  SetScrollSpeed& s = o.addComponent<SetScrollSpeed>();
  s.speed = 1;
  frames(64, 1.0f / 64);
  // The sink refers to the local `lines`, so the previous one goes back before the ASSERT below
  // can leave the test.
  setLogSink(previous);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/Board"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("no MeshRenderer"), std::string::npos) << lines[0];
  EXPECT_NEAR(s.timer, 1, 1e-5f);
}
