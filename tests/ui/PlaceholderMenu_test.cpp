/*
 * Loads the real build list and content, then drives the main menu by key and by mouse into the
 * first race. The fixture's constructor leaves the menu open with one frame run, and the cases go
 * on from there. They check the 0.2 s delay before the race opens, quitting by Escape, and that
 * the race brings its pause and finish screens.
 */
#include "ui/PlaceholderMenu.hpp"

#include <gtest/gtest.h>

#include "ads/AdsController.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/gui/Gui.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"
#include "ui/Finish.hpp"
#include "ui/Pausa.hpp"

namespace {

// The game's own build list and content, opened at the stand-in main menu.
struct GameMenu : GameTest {
  GameMenu() {
    engine.setScreenSize({1280, 720});
    engine.sceneLoader().loadBuildList(Assets::contentRoot() / "build.json");
    engine.loadScene(names::MainMenu);
    // loadScene() only queues the load; the flush carries it out, so the menu exists before the
    // first frame.
    engine.flushSceneLoads();
    frames(1);
  }
  // Looked up afresh on every call, because reloading the scene replaces the component.
  PlaceholderMenu& menu() { return *engine.findComponent<PlaceholderMenu>(); }
  void tap(Key key) {
    // The key is down for a single frame: the span starts and ends at the present frame count.
    engine.input.setSource(std::make_unique<ScriptedInput>(std::vector<ScriptedInput::Span>{
        {engine.time.frameCount, engine.time.frameCount, {key}, std::nullopt}}));
    frames(1);
  }
};

}  // namespace

TEST_F(GameMenu, ReturnOrAPressOnStartOpensTheFirstRaceAFifthOfASecondLater) {
  for (bool click : {false, true}) {
    if (click) {
      // The first pass ended in the race, so the mouse pass has to open the menu again.
      engine.loadScene(names::MainMenu);
      engine.flushSceneLoads();
      frames(1);
      // startRect is in grid units, while mouse events take pixels, so it is converted before its
      // centre is pressed.
      math::Rect r = Gui::gridRect(menu().startRect.x, menu().startRect.y, menu().startRect.width,
                                   menu().startRect.height);
      math::Vec2 p{r.x + r.width / 2, r.y + r.height / 2};
      engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, p, 0, false});
      engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseUp, p, 0, false});
      frames(1);
    } else {
      tap(Key::Return);
    }
    frames(10);
    EXPECT_EQ(engine.activeScene()->name, names::MainMenu) << click;
    // The press took one frame, so 11 frames (0.18 s) have passed before this and 14 (0.23 s)
    // after it.
    frames(3);
    EXPECT_EQ(engine.activeScene()->name, "HarbourCircuit") << click;
  }
}

TEST_F(GameMenu, EscapeQuitsTheGame) {
  tap(Key::Escape);
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(GameMenu, TheRaceItOpensHasItsPauseAndFinishScreensAndOneAdvertisingController) {
  tap(Key::Return);
  frames(14);  // The race loads, then its camera adds the pause scene.
  ASSERT_EQ(engine.activeScene()->name, "HarbourCircuit");
  Pausa* pausa = engine.findComponent<Pausa>();
  ASSERT_NE(pausa, nullptr);
  EXPECT_EQ(pausa->pauseButton.size(), 2u);
  EXPECT_NE(pausa->currentPauseButton, nullptr);
  Finish* finish = engine.findComponent<Finish>();
  ASSERT_NE(finish, nullptr);
  EXPECT_FALSE(finish->enabled());
  frames(1);
  EXPECT_EQ(engine.findComponents<AdsController>().size(), 1u);
  EXPECT_EQ(pausa->showAds, AdsController::Instance());
}
