/*
 * Steps a sliding message frame by frame through fade-in, hold and fade-out. The message's text,
 * picture, position, opacity and timers are static members of Popup, set by ShowPopup(), while a
 * component in the scene advances and draws them. The timers follow scaled game time, but the
 * slide moves by a fixed share per frame, and the cases check the two separately.
 */
#include "ui/Popup.hpp"

#include <gtest/gtest.h>

#include "platform/gui/Gui.hpp"
#include "tests/game_fixture.hpp"

namespace {

struct PopupTest : GameTest {
  Popup& popup = engine.createObject("Popup").addComponent<Popup>();
  void show(const std::string& text = "hello") {
    // The three numbers are the hold, the fade-in and the fade-out in seconds.
    Popup::ShowPopup(text, std::make_shared<Texture>(), 3.5f, 0.35f, 0.35f);
  }
};

}  // namespace

TEST_F(PopupTest, SlidesInHoldsAndSlidesOutOverItsTimes) {
  frames(1);
  EXPECT_FALSE(popup.showing);
  show();
  EXPECT_EQ(Popup::rect.x, -200);
  EXPECT_EQ(Popup::rect.y, 10);

  float lastX = Popup::rect.x, lastAlpha = 0;
  for (int f = 0; f < 21; ++f) {  // 0.35 s of fade-in
    frames(1);
    EXPECT_TRUE(popup.showing);
    EXPECT_GT(Popup::rect.x, lastX);
    EXPECT_GT(Popup::alpha, lastAlpha);
    lastX = Popup::rect.x;
    lastAlpha = Popup::alpha;
  }
  frames(60);  // Holding: settled on the left edge, at (or a hair above) 0.8 opacity.
  EXPECT_NEAR(Popup::rect.x, 0, 3);
  EXPECT_NEAR(Popup::alpha, 0.8f, 0.05f);
  EXPECT_TRUE(popup.showing);

  frames(60 * 3);  // The rest of the 3.5 s hold and most of the fade-out.
  EXPECT_LT(Popup::rect.x, -50);
  EXPECT_LT(Popup::alpha, 0.6f);
  // 291 frames, or 4.85 s, have now run since show(), past the 4.2 s that the three times add up
  // to.
  frames(30);
  EXPECT_FALSE(Popup::show);
  EXPECT_FALSE(popup.showing);
}

TEST_F(PopupTest, PauseFreezesTheTimersAndTheFadeWhileTheSlideSettlesOnItsTarget) {
  show();
  frames(10);
  // `fadein` holds the fade-in time still to run, and the slide's target follows it: with 0.175 s
  // of 0.35 s left the target is -100.
  const float alpha = Popup::alpha, fadein = Popup::fadein;
  engine.time.timeScale = 0;
  frames(600);
  EXPECT_EQ(Popup::alpha, alpha);
  EXPECT_EQ(Popup::fadein, fadein);
  // The hold does not start counting until the fade-in is over, so it is still whole.
  EXPECT_EQ(Popup::wait, 3.5f);
  EXPECT_TRUE(Popup::show);
  // The slide chases its target by a quarter per frame, not per second: with the clock
  // stopped it closes on the target of the moment and stays there.
  EXPECT_NEAR(Popup::rect.x, -200 * fadein / 0.35f, 1e-3);
  engine.time.timeScale = 1;
  frames(60 * 5);
  EXPECT_FALSE(Popup::show);
}

TEST_F(PopupTest, ANewMessageDuringTheHoldRestartsFromTheLeft) {
  show("first");
  frames(60);
  ASSERT_GT(Popup::rect.x, -10);
  // This overload also sets the top edge, which is otherwise 10.
  Popup::ShowPopup("second", 120, nullptr, 1, 0.2f, 0.3f);
  EXPECT_EQ(Popup::rect.x, -200);
  EXPECT_EQ(Popup::rect.y, 120);
  EXPECT_EQ(Popup::mensaje, "second");
  EXPECT_EQ(Popup::imagen, nullptr);
  EXPECT_EQ(Popup::fadeinT, 0.2f);
  EXPECT_EQ(Popup::fadeoutT, 0.3f);
  EXPECT_EQ(Popup::wait, 1);
  frames(1);
  // A quarter of the way from -200 to 0 is 50, so one frame could not pass -150 even if the target
  // were already 0.
  EXPECT_LT(Popup::rect.x, -150);
}

TEST_F(PopupTest, ZeroFadeTimesShowTheMessageAtRest) {
  // With no fade there is no ramp, so the very first frame must show the full 0.8 opacity.
  Popup::ShowPopup("now", 0.5f, 0, 0);
  frames(1);
  EXPECT_TRUE(popup.showing);
  EXPECT_FLOAT_EQ(Popup::alpha, 0.8f);
  frames(40);
  EXPECT_FALSE(Popup::show);
}

TEST_F(PopupTest, DrawsTheIconBesideTheMessageAndMovesTheLabelTextClearOfIt) {
  auto icon = std::make_shared<Texture>();
  Popup::ShowPopup("with icon", icon, 3.5f, 0.35f, 0.35f);
  frames(1);
  const Quad2D* drawnIcon = nullptr;
  for (const Quad2D& q : engine.overlay().quads())
    if (q.texture == icon) drawnIcon = &q;
  ASSERT_NE(drawnIcon, nullptr);
  EXPECT_EQ(drawnIcon->rect, (math::Rect{Popup::rect.x + 7, Popup::rect.y + 7, 40, 40}));
  EXPECT_FLOAT_EQ(drawnIcon->color.a, Popup::alpha);
  // The icon ends 7 + 40 = 47 pixels in, so a padding of 65 keeps the text clear of it.
  EXPECT_EQ(Gui::skin().label.padding.left, 65);

  Popup::ShowPopup("no icon", 3.5f, 0.35f, 0.35f);
  frames(1);
  // The padding belongs to the shared skin, so a message without a picture has to set it back.
  EXPECT_EQ(Gui::skin().label.padding.left, 8);
  for (const Quad2D& q : engine.overlay().quads()) EXPECT_NE(q.texture, icon);
}

TEST_F(PopupTest, DrawsNothingWhenIdle) {
  frames(1);
  Popup::ShowPopup("soon", 0.1f, 0.1f, 0.1f);
  frames(60);
  EXPECT_FALSE(Popup::show);
  // The frame in which the message ends may still have drawn it, so the check waits for one more.
  frames(1);
  EXPECT_TRUE(engine.overlay().quads().empty());
}
