#include "ui/Pausa.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/UiButton.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "race/Main.hpp"
#include "tests/ui/screen_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

// Counts scaled game time in its per-frame step and runs one routine that waits 0.5 s.
struct GameClock : Script {
  float seen = 0;
  bool waited = false;
  void startUpStep() override { startRoutine(waitHalfASecond()); }
  void frameStep() override { seen += engine().time.frameTime; }
  Routine waitHalfASecond() {
    co_await waitSeconds(0.5f);
    waited = true;
  }
};

// The pause screen over a race, laid out as content/scenes/pause.json lays it out.
struct PauseScreen : ScreenTest {
  Pausa* pausa = nullptr;

  // The screen, after the advertising controller when `withAds`.
  void open(bool withAds = true) {
    if (withAds) addAds();
    pausa = &engine.createObject("PauseScreen").addComponent<Pausa>();
    Pausa& p = *pausa;
    p.pauseButton = pictures();
    p.resume = pictures();
    p.mainMenu = pictures();
    p.retry = pictures();
    p.pausebx = 9.25f, p.pauseby = 0.2f, p.pausebw = 0.5f, p.pausebh = 0.8889f;
    p.resumex = p.menux = p.retryx = 3.90625f;
    p.resumew = p.menuw = p.retryw = 1.75f;
    p.resumeh = p.menuh = p.retryh = 1.5556f;
    p.resumey = 1.75f, p.menuy = 4.0f, p.retryy = 6.25f;
    frames(withAds ? LoadFrames : 1);
  }
  // Presses the pause button and lets its 0.2 s run out.
  void pause() {
    press(pausa->pauseRect());
    frames(13);
    ASSERT_TRUE(pausa->paused);
  }
  math::Rect button(int i) { return pausa->buttonRects()[i]; }
};

}  // namespace

TEST_F(PauseScreen, StartsRunningWithTheNormalPicturesAndTheSingleAdvertisingController) {
  open();
  EXPECT_FALSE(pausa->paused);
  EXPECT_EQ(pausa->showAds, AdsController::Instance());
  EXPECT_EQ(pausa->currentPauseButton, pausa->pauseButton[0]);
  EXPECT_EQ(pausa->currentResume, pausa->resume[0]);
  EXPECT_EQ(pausa->currentMainMenu, pausa->mainMenu[0]);
  EXPECT_EQ(pausa->currentRetry, pausa->retry[0]);
  // Only the pause button is drawn, in its grid rectangle: 80 x 80 pixels at the top right.
  math::Rect r = drawn(pausa->pauseButton[0]);
  EXPECT_FLOAT_EQ(r.x, 1184);
  EXPECT_NEAR(r.y, 14.4f, 1e-3);
  EXPECT_NEAR(r.width, 80, 1e-3);
  EXPECT_NEAR(r.height, 80, 0.01f);
  EXPECT_EQ(drawn(pausa->resume[0]).width, 0);
}

TEST_F(PauseScreen, APressTakesEffectTwoTenthsOfASecondLaterWhileTheRaceRunsOn) {
  open();
  GameClock& clock = engine.createObject("Clock").addComponent<GameClock>();
  press(pausa->pauseRect());
  EXPECT_TRUE(ads->banner()->visible());
  EXPECT_EQ(pausa->currentPauseButton, pausa->pauseButton[1]);
  EXPECT_FALSE(pausa->paused);

  frames(11);  // 0.18 s on: still running at full speed.
  EXPECT_FALSE(pausa->paused);
  EXPECT_EQ(engine.time.timeScale, 1);
  EXPECT_GT(clock.seen, 0.18f);
  EXPECT_FALSE(loggedLine("showpaused"));

  frames(2);
  EXPECT_TRUE(pausa->paused);
  EXPECT_EQ(engine.time.timeScale, 0);
  EXPECT_EQ(pausa->currentPauseButton, pausa->pauseButton[0]);
  EXPECT_TRUE(loggedLine("showpaused"));
  // The three buttons replace the pause button.
  frames(1);
  EXPECT_EQ(drawn(pausa->pauseButton[0]).width, 0);
  EXPECT_GT(drawn(pausa->resume[0]).width, 0);
  EXPECT_GT(drawn(pausa->mainMenu[0]).width, 0);
  EXPECT_GT(drawn(pausa->retry[0]).width, 0);
}

TEST_F(PauseScreen, FreezesGameTimeAndRoutinesUntilResumedThenBothRunOn) {
  open();
  GameClock& clock = engine.createObject("Clock").addComponent<GameClock>();
  frames(6);  // 0.1 s into the clock's half-second routine.
  pause();
  const float seen = clock.seen;
  frames(600);
  EXPECT_EQ(clock.seen, seen);
  EXPECT_FALSE(clock.waited);

  press(button(0));
  EXPECT_FALSE(ads->banner()->visible());
  EXPECT_EQ(engine.time.timeScale, 1);  // At once: the resume's own wait runs in real time.
  EXPECT_EQ(pausa->currentResume, pausa->resume[1]);
  EXPECT_TRUE(pausa->paused);
  frames(13);
  EXPECT_FALSE(pausa->paused);
  EXPECT_EQ(pausa->currentResume, pausa->resume[0]);
  // The routine had 0.1 s behind it and 0.2 s of pause routine; 0.2 s more are left.
  EXPECT_TRUE(clock.waited);
  EXPECT_GT(clock.seen, seen);
}

TEST_F(PauseScreen, ASecondPressWithinTheTwoTenthsAlsoEndsInThePause) {
  open();
  press(pausa->pauseRect());
  frames(5);
  press(pausa->pauseRect());
  frames(20);
  EXPECT_TRUE(pausa->paused);
  EXPECT_EQ(engine.time.timeScale, 0);
}

TEST_F(PauseScreen, TheStartHoldStandsStillWhilePaused) {
  open();
  SceneObject& car = engine.createObject("Player");
  car.addComponent<CharacterCapsule>();
  car.addComponent<carroprincipal>();
  frames(30);
  const float before = carroprincipal::conteo;
  ASSERT_GT(before, 0);
  pause();
  const float held = carroprincipal::conteo;
  frames(300);
  EXPECT_EQ(carroprincipal::conteo, held);
  tap(Key::Escape);  // Escape resumes.
  frames(30);
  EXPECT_LT(carroprincipal::conteo, held - 0.4f);
}

TEST_F(PauseScreen, EscapePausesAndEscapeAgainResumes) {
  open();
  tap(Key::Escape);
  EXPECT_TRUE(ads->banner()->visible());
  frames(13);
  EXPECT_TRUE(pausa->paused);
  tap(Key::Escape);
  EXPECT_EQ(engine.time.timeScale, 1);
  EXPECT_FALSE(ads->banner()->visible());
  frames(13);
  EXPECT_FALSE(pausa->paused);
}

TEST_F(PauseScreen, InARaceEscapePausesInsteadOfQuitting) {
  engine.createObject(names::MainGame).addComponent<Main>();
  open();
  tap(Key::Escape);
  frames(13);
  EXPECT_FALSE(engine.quitRequested());
  EXPECT_TRUE(pausa->paused);
}

TEST_F(PauseScreen, ArrowsMoveTheFocusRoundTheButtonsAndReturnPressesIt) {
  struct Case {
    std::vector<Key> moves;
    int pressed;  // 0 resume, 1 main menu, 2 retry
  };
  const Case cases[] = {
      {{}, 0},
      {{Key::Down}, 1},
      {{Key::Right, Key::Down}, 2},
      {{Key::Up}, 2},  // Round from the first to the last.
      {{Key::Down, Key::Down, Key::Down}, 0},
      {{Key::Left, Key::Left}, 1},
  };
  for (const Case& c : cases) {
    open(false);
    pause();
    for (Key k : c.moves) tap(k);
    tap(Key::Return);
    const bool shown[] = {pausa->currentResume == pausa->resume[1],
                          pausa->currentMainMenu == pausa->mainMenu[1],
                          pausa->currentRetry == pausa->retry[1]};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shown[i], i == c.pressed) << c.moves.size() << " " << i;
    engine.destroyNow(pausa->sceneObject());
    engine.time.timeScale = 1;
  }
}

TEST_F(PauseScreen, TheFocusFrameSurroundsTheFocusedButton) {
  open();
  pause();
  tap(Key::Down);
  frames(1);
  // The frame's top band lies just above the main-menu button and spans it.
  const math::Rect menu = button(1);
  bool framed = false;
  for (const Quad2D& q : engine.overlay().quads())
    if (q.texture != pausa->mainMenu[0] && q.rect.y < menu.y &&
        q.rect.y + q.rect.height <= menu.y && q.rect.x < menu.x &&
        q.rect.x + q.rect.width > menu.x + menu.width)
      framed = true;
  EXPECT_TRUE(framed);
}

TEST_F(PauseScreen, MainMenuHidesTheBannerShowsAnInterstitialAndLoadsTheMainMenu) {
  open();
  engine.store().setString(names::OpenMenu, names::OpenMenuStartScreen);
  pause();
  press(button(1));
  EXPECT_FALSE(ads->banner()->visible());
  EXPECT_EQ(sdk->fullScreenFormat(), AdFormat::Interstitial);
  EXPECT_EQ(pausa->currentMainMenu, pausa->mainMenu[1]);
  // The interstitial holds the game (and the 0.2 s) until it is closed.
  frames(60);
  EXPECT_EQ(openScene(), "Race");
  closeAd();
  frames(14);
  EXPECT_EQ(openScene(), names::MainMenu);
  EXPECT_NE(engine.find("MenuBackdrop"), nullptr);
  EXPECT_EQ(engine.time.timeScale, 1);
  // The pause screen leaves the menu page alone.
  EXPECT_EQ(engine.store().getString(names::OpenMenu), names::OpenMenuStartScreen);
  // The controller came along; it is still the only one.
  EXPECT_EQ(engine.findComponents<AdsController>().size(), 1u);
}

TEST_F(PauseScreen, RetryLoadsTheOpenRaceAgainByItsBuildIndex) {
  open();
  pause();
  press(button(2));
  EXPECT_EQ(sdk->fullScreenFormat(), AdFormat::Interstitial);
  closeAd();
  frames(14);
  ASSERT_NE(engine.activeScene(), nullptr);
  EXPECT_EQ(engine.activeScene()->buildIndex, 1);
  EXPECT_EQ(openScene(), "Race");
  EXPECT_EQ(engine.find("PauseScreen"), nullptr);  // A fresh copy of the race.
  EXPECT_NE(engine.find("Grandstand"), nullptr);
  EXPECT_EQ(engine.time.timeScale, 1);
}

TEST_F(PauseScreen, NoAdsShowsNoBannerAndNoInterstitialAndTheRestIsUnchanged) {
  noAds();
  open();
  InterstitialAd* loaded = ads->interstitialAd();
  ASSERT_TRUE(loaded->isLoaded());
  pause();
  EXPECT_FALSE(ads->banner()->visible());
  EXPECT_EQ(engine.time.timeScale, 0);
  press(button(2));
  EXPECT_FALSE(sdk->fullScreenAdShowing());
  EXPECT_EQ(ads->interstitialAd(), loaded);
  frames(14);
  EXPECT_EQ(engine.activeScene()->buildIndex, 1);
  EXPECT_EQ(engine.find("PauseScreen"), nullptr);
}

TEST_F(PauseScreen, WithoutPicturesOrAnAdvertisingControllerItSaysSoOnceAndStillWorks) {
  pausa = &engine.createObject("PauseScreen").addComponent<Pausa>();
  pausa->pauseButton = {pictures()[0]};  // The pressed picture is missing.
  pausa->pausebw = 1, pausa->pausebh = 1;
  frames(1);
  EXPECT_TRUE(loggedLine("PauseScreen: Pausa: field pauseButton: needs a normal and a pressed"));
  EXPECT_TRUE(loggedLine("field resume"));
  EXPECT_TRUE(loggedLine("no advertising controller"));
  const size_t lines = logged.size();
  press(pausa->pauseRect());
  EXPECT_EQ(pausa->currentPauseButton, nullptr);
  frames(13);
  EXPECT_TRUE(pausa->paused);
  press(pausa->buttonRects()[0]);  // Every rectangle is empty: nothing to press.
  tap(Key::Return);
  frames(13);
  EXPECT_FALSE(pausa->paused);
  // Only the one pause line was added.
  EXPECT_EQ(logged.size(), lines + 1);
}

namespace {

// The pause screen with a settings page and the button that opens it, as in pause.json.
struct PauseWithSettings : PauseScreen {
  SceneObject* page = nullptr;
  SceneObject* opener = nullptr;
  int opened = 0;  // Presses of the settings button.

  // The pause screen with both, running.
  void openWithSettings() {
    page = &engine.createObject("SettingsPage");
    page->setActive(false);
    opener = &engine.createObject("SettingsButton");
    SceneObject& openButton = engine.createObject("Open");
    openButton.setParent(opener);
    openButton.addComponent<UiButton>().addListener([this] {
      ++opened;
      page->setActive(true);
    });
    opener->setActive(false);
    open(false);
    pausa->settingsPage = page;
    pausa->settingsButton = opener;
  }
};

}  // namespace

TEST_F(PauseWithSettings, TheSettingsButtonShowsOnlyWhilePausedAndNotOverThePage) {
  openWithSettings();
  frames(2);
  EXPECT_FALSE(opener->activeFlag()) << "hidden while the race runs";
  pause();
  frames(1);
  EXPECT_TRUE(opener->activeFlag());
  page->setActive(true);
  frames(1);
  EXPECT_FALSE(opener->activeFlag()) << "the page covers it";
  EXPECT_EQ(drawn(pausa->resume[0]).width, 0) << "the pause's own buttons are not drawn";
  page->setActive(false);
  frames(1);
  EXPECT_TRUE(opener->activeFlag());
  EXPECT_GT(drawn(pausa->resume[0]).width, 0);
}

TEST_F(PauseWithSettings, TheKeysBelongToThePageWhileItShows) {
  openWithSettings();
  pause();
  page->setActive(true);
  tap(Key::Escape);
  tap(Key::Return);
  frames(20);
  EXPECT_TRUE(pausa->paused) << "Escape is the page's, not a resume";
  EXPECT_EQ(pausa->currentResume, pausa->resume[0]);
  EXPECT_EQ(engine.time.timeScale, 0);
}

TEST_F(PauseWithSettings, TheSettingsButtonIsTheFourthStopOfThePausesFocus) {
  struct Case {
    std::vector<Key> moves;
    bool opens;
  };
  const Case cases[] = {{{Key::Down, Key::Down, Key::Down}, true},
                        {{Key::Up}, true},
                        {{Key::Down, Key::Down, Key::Down, Key::Down}, false}};
  for (const Case& c : cases) {
    opened = 0;
    openWithSettings();
    pause();
    frames(1);
    for (Key k : c.moves) tap(k);
    tap(Key::Return);
    EXPECT_EQ(opened, c.opens ? 1 : 0) << c.moves.size();
    EXPECT_EQ(page->activeFlag(), c.opens) << c.moves.size();
    engine.destroyNow(pausa->sceneObject());
    engine.destroyNow(*opener);
    engine.destroyNow(*page);
    engine.time.timeScale = 1;
  }
}
