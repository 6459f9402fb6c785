/*
 * Checks that the overlay draws its picture while a scene load runs, and that it outlives the
 * change of scene. The same overlay serves both screen sizes, so the second round also shows that
 * it works again after a finished load.
 */
#include "ui/LoadingScreen.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/ui/screen_fixture.hpp"

namespace {

struct Overlay : ScreenTest {
  LoadingScreen& screen = engine.createObject("LoadingScreen").addComponent<LoadingScreen>();
  Overlay() { screen.loadingTexture = Texture::solid(2, 2, {1, 1, 0, 1}); }
};

}  // namespace

TEST_F(Overlay, DrawsTheLoadingPictureInTheTopLeftQuarterOnlyWhileALoadIsUnderWay) {
  struct Size {
    float w, h;
    math::Rect quarter;
  };
  // A quarter of each side: 1280 x 720 gives 320 x 180. For 2340 x 1083 the height would be 270.75
  // and is cut to 270.
  const Size sizes[] = {{1280, 720, {0, 0, 320, 180}}, {2340, 1083, {0, 0, 585, 270}}};
  for (const Size& s : sizes) {
    engine.setScreenSize({s.w, s.h});
    frames(1);
    EXPECT_FALSE(screen.loading);
    EXPECT_EQ(drawn(screen.loadingTexture).width, 0);
    engine.loadSceneAsync(names::MainMenu);
    frames(1);
    EXPECT_TRUE(screen.loading);
    const math::Rect r = drawn(screen.loadingTexture);
    EXPECT_EQ(r.x, s.quarter.x);
    EXPECT_EQ(r.y, s.quarter.y);
    EXPECT_EQ(r.width, s.quarter.width);
    EXPECT_EQ(r.height, s.quarter.height);
    // The worker reads at its own pace: wait for it for at most two seconds of real time.
    for (int i = 0; i < 2000 && engine.sceneLoadUnderWay(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frames(1);
    }
    // One more frame lets the overlay notice that the load has ended.
    frames(1);
    EXPECT_EQ(engine.activeScene()->name, names::MainMenu);
    EXPECT_TRUE(engine.findByPath("/LoadingScreen")) << "kept across the load";
    EXPECT_FALSE(screen.loading);
  }
}
