#include "ui/Finish.hpp"

#include <gtest/gtest.h>

#include "tests/ui/screen_fixture.hpp"
#include "ui/Pausa.hpp"

namespace {

// The finish screen of a race, laid out as content/prefabs/race/hud.json lays it out, enabled
// as the race manager enables it at the end.
struct FinishScreen : ScreenTest {
  Finish* finish = nullptr;
  std::shared_ptr<Texture> winPicture = Texture::solid(2, 2, {1, 0.8f, 0, 1});
  std::shared_ptr<Texture> losePicture = Texture::solid(2, 2, {0.5f, 0, 0, 1});

  void open(bool won = true, bool withAds = true) {
    if (withAds) {
      addAds();
      frames(LoadFrames);
    }
    finish = &engine.createObject("FinishScreen").addComponent<Finish>();
    finish->setEnabled(false);
    Finish& f = *finish;
    f.youWinT = winPicture;
    f.youLoseT = losePicture;
    f.winLose_P_S = {2.25f, 1.1111f, 4.4f, 3.9111f};
    f.resume = pictures();
    f.mainMenu = pictures();
    f.retry = pictures();
    f.resumex = 1.75f, f.menux = 4.0f, f.retryx = 6.25f;
    f.resumey = f.menuy = f.retryy = 4.1111f;
    f.resumew = f.menuw = f.retryw = 1.6f;
    f.resumeh = f.menuh = f.retryh = 1.4222f;
    Finish::win = won;
    finish->setEnabled(true);
  }
  // Holds "Fire1" (Space) for exactly the next frame and runs it.
  void fire() { tap(Key::Space); }
  // Runs frames until the buttons show; the number of frames it took (or -1 after `limit`).
  int framesUntilButtons(int limit = 120) {
    for (int f = 1; f <= limit; ++f) {
      frames(1);
      if (finish->Finished) return f;
    }
    return -1;
  }
  // The result picture up for 0.6 s, then the press that brings the buttons.
  void showButtons() {
    frames(36);
    fire();
    ASSERT_GT(framesUntilButtons(), 0);
    frames(1);
  }
  math::Rect button(int i) { return finish->buttonRects()[i]; }
};

}  // namespace

TEST_F(FinishScreen, APressCountsOnlyAfterHalfASecondAndTheButtonsComeAQuarterSecondLater) {
  struct Case {
    int pressFrame;      // Frame after the screen opened on which "Fire1" goes down.
    bool buttonsFollow;  // The buttons come about 0.25 s after it.
  };
  const Case cases[] = {{1, false}, {15, false}, {29, false}, {32, true}, {90, true}};
  for (const Case& c : cases) {
    open(true, false);
    frames(c.pressFrame - 1);
    EXPECT_FALSE(finish->Finished);
    fire();
    int after = framesUntilButtons(30);
    if (c.buttonsFollow) {
      EXPECT_GE(after, 14) << c.pressFrame;  // About a quarter of a second.
      EXPECT_LE(after, 16) << c.pressFrame;
    } else {
      EXPECT_EQ(after, -1) << c.pressFrame;
    }
    engine.destroyNow(finish->sceneObject());
  }
}

TEST_F(FinishScreen, AClickOrATapOnTheScreenCountsAsFire1) {
  // The mouse button (or a finger) goes down for one frame.
  struct MouseDown : InputSource {
    uint64_t at;
    explicit MouseDown(uint64_t f) : at(f) {}
    void poll(uint64_t frame, InputState& state) override { state.mouseHeld = frame == at; }
  };
  open(true, false);
  frames(40);
  engine.input.setSource(std::make_unique<MouseDown>(engine.time.frameCount));
  frames(1);
  EXPECT_LT(finish->delay, -5);
  EXPECT_GT(framesUntilButtons(), 0);
}

TEST_F(FinishScreen, APressThatResumesFromThePauseScreenLeavesTheResultPictureUp) {
  open(true, false);
  Pausa& pause = engine.createObject("PauseScreen").addComponent<Pausa>();
  frames(40);
  pause.paused = true;
  fire();
  EXPECT_GT(finish->delay, 0.5f);
  pause.paused = false;
  fire();
  EXPECT_LT(finish->delay, -5);
}

TEST_F(FinishScreen, ShowsTheWinOrTheLosePictureThenTheThreeButtonsAlike) {
  for (bool won : {true, false}) {
    open(won, false);
    frames(1);
    const auto& shown = won ? winPicture : losePicture;
    const auto& other = won ? losePicture : winPicture;
    math::Rect r = drawn(shown);
    EXPECT_FLOAT_EQ(r.x, 288) << won;
    EXPECT_NEAR(r.y, 80, 0.01f) << won;
    EXPECT_NEAR(r.width, 704, 0.01f) << won;
    EXPECT_NEAR(r.height, 352, 0.01f) << won;
    EXPECT_EQ(drawn(other).width, 0) << won;
    EXPECT_EQ(drawn(finish->resume[0]).width, 0) << won;

    showButtons();
    EXPECT_EQ(drawn(shown).width, 0) << won;
    // Three buttons side by side in the middle of the screen.
    const math::Rect c = drawn(finish->resume[0]), m = drawn(finish->mainMenu[0]),
                     t = drawn(finish->retry[0]);
    EXPECT_NEAR(c.x, 224, 0.01f);
    EXPECT_NEAR(m.x, 512, 0.01f);
    EXPECT_NEAR(t.x, 800, 0.01f);
    EXPECT_NEAR(c.width, 256, 0.01f);
    EXPECT_NEAR(c.height, 128, 0.01f);
    EXPECT_EQ(c.y, m.y);
    EXPECT_EQ(m.y, t.y);
    engine.destroyNow(finish->sceneObject());
  }
}

TEST_F(FinishScreen, ContinueAsksForLevelSelectionUnlessAQuickRaceWasStarted) {
  struct Case {
    int quickRace;  // -1: never stored
    bool selecttrack;
  };
  const Case cases[] = {{-1, true}, {0, true}, {1, false}, {2, true}};
  for (const Case& c : cases) {
    if (c.quickRace >= 0) engine.store().setInt(names::QuickRace, c.quickRace);
    open(true, false);
    showButtons();
    Finish::selecttrack = !c.selecttrack;
    press(button(0));
    EXPECT_EQ(Finish::selecttrack, c.selecttrack) << c.quickRace;
    // Continue runs the main-menu routine, so the main-menu button shows pressed.
    EXPECT_EQ(finish->currentMainMenu, finish->mainMenu[1]) << c.quickRace;
    EXPECT_EQ(finish->currentResume, finish->resume[0]) << c.quickRace;
    EXPECT_EQ(engine.store().getString(names::OpenMenu), names::OpenMenuLevelSelection);
    engine.destroyNow(finish->sceneObject());
    engine.store().setString(names::OpenMenu, "");
  }
}

TEST_F(FinishScreen, MainMenuStoresLevelSelectionShowsAnInterstitialAndLoadsTheMainMenu) {
  engine.store().setString(names::OpenMenu, names::OpenMenuStartScreen);
  open();
  showButtons();
  engine.time.timeScale = 0.5f;  // Whatever slowed the game, leaving puts it back to 1.
  press(button(1));
  EXPECT_EQ(engine.store().getString(names::OpenMenu), names::OpenMenuLevelSelection);
  EXPECT_EQ(sdk->fullScreenFormat(), AdFormat::Interstitial);
  EXPECT_EQ(finish->currentMainMenu, finish->mainMenu[1]);
  closeAd();
  EXPECT_EQ(engine.time.timeScale, 1);
  frames(11);
  EXPECT_EQ(openScene(), "Race");
  frames(3);
  EXPECT_EQ(openScene(), names::MainMenu);
}

TEST_F(FinishScreen, RetryLoadsTheSameRaceAgainByItsBuildIndex) {
  open();
  showButtons();
  press(button(2));
  EXPECT_EQ(sdk->fullScreenFormat(), AdFormat::Interstitial);
  EXPECT_EQ(finish->currentRetry, finish->retry[1]);
  closeAd();
  frames(14);
  ASSERT_NE(engine.activeScene(), nullptr);
  EXPECT_EQ(engine.activeScene()->buildIndex, 1);
  EXPECT_EQ(engine.find("FinishScreen"), nullptr);  // A fresh copy of the race.
  EXPECT_NE(engine.find("Grandstand"), nullptr);
  // "OpenMenu" is only the main menu's business.
  EXPECT_FALSE(engine.store().hasKey(names::OpenMenu));
}

TEST_F(FinishScreen, NoAdsLeavesWithoutAnInterstitial) {
  noAds();
  open();
  InterstitialAd* loaded = ads->interstitialAd();
  showButtons();
  press(button(1));
  EXPECT_FALSE(sdk->fullScreenAdShowing());
  EXPECT_EQ(ads->interstitialAd(), loaded);
  frames(14);
  EXPECT_EQ(openScene(), names::MainMenu);
}

TEST_F(FinishScreen, TwoPressesBeforeTheSceneChangesAskForTwoInterstitials) {
  open();
  showButtons();
  InterstitialAd* first = ads->interstitialAd();
  press(button(2));
  InterstitialAd* second = ads->interstitialAd();
  EXPECT_NE(second, first);
  closeAd();
  press(button(2));
  EXPECT_NE(ads->interstitialAd(), second);
}

TEST_F(FinishScreen, ArrowsMoveTheFocusAndReturnPressesItUnlessThePauseScreenIsUp) {
  struct Case {
    std::vector<Key> moves;
    bool paused;
    int pressed;  // 0 continue, 1 main menu, 2 retry; -1 nothing
  };
  const Case cases[] = {
      {{Key::Right, Key::Right}, false, 2},
      {{Key::Left}, false, 2},
      {{Key::Down, Key::Up}, false, 0},
      {{Key::Right}, true, -1},
  };
  for (const Case& c : cases) {
    open(true, false);
    showButtons();
    Pausa& pause = engine.createObject("PauseScreen").addComponent<Pausa>();
    frames(1);
    pause.paused = c.paused;
    for (Key k : c.moves) tap(k);
    tap(Key::Return);
    // Continue and main menu both run the main-menu routine; continue also sets selecttrack.
    const bool menu = finish->currentMainMenu == finish->mainMenu[1];
    const bool retry = finish->currentRetry == finish->retry[1];
    EXPECT_EQ(menu, c.pressed == 0 || c.pressed == 1) << c.moves.size();
    EXPECT_EQ(retry, c.pressed == 2) << c.moves.size();
    EXPECT_EQ(Finish::selecttrack, c.pressed == 0) << c.moves.size();
    Finish::selecttrack = false;
    engine.destroyNow(pause.sceneObject());
    engine.destroyNow(finish->sceneObject());
  }
}

TEST_F(FinishScreen, MissingPicturesAreNamedOnceAndTheScreenStillWorks) {
  finish = &engine.createObject("FinishScreen").addComponent<Finish>();
  finish->retry = {pictures()[0]};
  frames(1);
  EXPECT_TRUE(loggedLine("FinishScreen: Finish: field youWinT: no picture"));
  EXPECT_TRUE(loggedLine("field youLoseT"));
  EXPECT_TRUE(
      loggedLine("field retry: needs a normal and a pressed picture (entries 0 and 1), "
                 "has 1"));
  EXPECT_TRUE(loggedLine("no advertising controller"));
  const size_t lines = logged.size();
  frames(40);
  fire();
  ASSERT_GT(framesUntilButtons(), 0);
  tap(Key::Left);  // Retry, whose pressed picture is missing.
  tap(Key::Return);
  EXPECT_EQ(finish->currentRetry, nullptr);
  frames(14);
  EXPECT_EQ(engine.activeScene()->buildIndex, 1);
  EXPECT_EQ(logged.size(), lines);
}
