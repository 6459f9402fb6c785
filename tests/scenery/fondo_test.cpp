#include "scenery/fondo.hpp"

#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.hpp"
#include "tests/game_fixture.hpp"

namespace {

using Background = GameTest;

// Switches a renderer off in every per-frame step, as a script that hides things would.
struct Hider : Script {
  MeshRenderer* target = nullptr;
  bool sawItOn = false;
  void frameStep() override {
    sawItOn = target->enabled();
    target->setEnabled(false);
  }
};

}  // namespace

TEST_F(Background, FondoSwitchesItsRendererBackOnAfterThePerFrameSteps) {
  SceneObject& sky = engine.createObject("Sky");
  MeshRenderer& r = sky.addComponent<MeshRenderer>();
  fondo& f = engine.createObject("Keeper").addComponent<fondo>();
  f.myMeshRederer = &r;
  Hider& h = engine.createObject("Hider").addComponent<Hider>();
  h.target = &r;
  frames(3);
  EXPECT_TRUE(r.enabled());  // On again for the drawing at the end of the frame.
  EXPECT_TRUE(h.sawItOn);
}

TEST_F(Background, FondoWithoutARendererDoesNothing) {
  engine.createObject("Keeper").addComponent<fondo>();
  frames(3);
  SUCCEED();
}
