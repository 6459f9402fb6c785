/*
 * Runs the ads SDK as a module inside a real engine, to check what the SDK alone cannot show: when
 * its events arrive, how it holds game time, and who gets input first. The fixture adds the
 * module, initialises the SDK and creates one scene object for helper scripts. Tests then step the
 * engine in frames of 1/60 s, queueing presses or scripted keys, and read the scripts, the clock
 * or the overlay afterwards.
 */
#include "platform/ads_sdk/AdsModule.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr float Frame = 1.0f / 60.0f;

math::Vec2 centre(math::Rect r) {
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// A game script that records, for each press offered to it, whether something above took it.
class PressWatcher : public Script {
 public:
  std::vector<bool> pressesTakenAbove;
  void guiPass() override {
    // The used flag is read while the press is being offered to the game, so true means that
    // something ahead of the scripts had already claimed it.
    GuiEvent& e = engine().guiEvent();
    if (e.kind == GuiEventKind::MouseDown) pressesTakenAbove.push_back(e.used);
  }
};

// A game script whose deferred routine waits 0.2 s of game time.
class Waiter : public Script {
 public:
  bool done = false;
  void startUpStep() override { startRoutine(waitThenFinish()); }
  Routine waitThenFinish() {
    co_await waitSeconds(0.2f);
    done = true;
  }
};

// A game script that sets the time scale every frame, as the pause screen's routines do.
class ScaleSetter : public Script {
 public:
  float scale = 1;
  void frameStep() override { engine().time.timeScale = scale; }
};

// Holds the engine and borrowed pointers into it. The engine takes ownership of the module, so sdk
// is good only as long as engine lives.
struct AdsModuleTest : ::testing::Test {
  Engine engine;
  AdsSdk* sdk = nullptr;
  SceneObject* root = nullptr;

  void SetUp() override {
    AdsSettings settings;
    // Half a second is exactly 30 frames, and a fail rate of 0 keeps chance out of the tests.
    settings.loadSeconds = 0.5;
    settings.failRate = 0;
    auto& module =
        static_cast<AdsModule&>(engine.addModule(std::make_unique<AdsModule>(engine, settings)));
    sdk = &module.sdk();
    sdk->initialize("app-racer");
    sdk->setPauseOnFullScreenAd(true);
    root = &engine.createObject("Game");
  }

  void run(double seconds) {
    // Rounding to the nearest count keeps a quotient just under a whole number from losing a
    // frame: 0.5 s gives 30.
    const int frames = static_cast<int>(std::lround(seconds / Frame));
    for (int i = 0; i < frames; ++i) engine.step(Frame);
  }

  void tap(math::Vec2 at) {
    // Both events are queued before a single step, so a tap costs one frame of the test's time.
    engine.queueGuiEvent({GuiEventKind::MouseDown, at, 0, false});
    engine.queueGuiEvent({GuiEventKind::MouseUp, at, 0, false});
    engine.step(Frame);
  }

  // Returns with the ad already on screen, 30 frames after the call. The check is an EXPECT
  // because a fatal ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<InterstitialAd> shownInterstitial() {
    auto ad = std::make_unique<InterstitialAd>(*sdk, "unit-inter");
    ad->load(AdRequest::Builder().build());
    run(0.5);
    EXPECT_TRUE(ad->show());
    return ad;
  }

  math::Rect closeButton() const { return sdk->fullScreenButtonRect(engine.screenSize()); }
};

}  // namespace

TEST_F(AdsModuleTest, EventsReachTheirHandlersOnTheMainThreadInOrderAtTheStartOfAFrame) {
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::string> log;
  std::vector<uint64_t> frames;
  auto note = [&](const std::string& what) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    log.push_back(what);
    frames.push_back(engine.time.frameCount);
  };
  RewardedVideoAd& video = sdk->rewardedVideo();
  video.onAdLoaded.subscribe([&](Ad&, const AdEventArgs&) { note("loaded"); });
  video.onAdOpening.subscribe([&](Ad&, const AdEventArgs&) { note("opening"); });
  video.onAdStarted.subscribe([&](Ad&, const AdEventArgs&) { note("started"); });
  video.onAdRewarded.subscribe([&](Ad&, const Reward&) { note("rewarded"); });
  video.onAdClosed.subscribe([&](Ad&, const AdEventArgs&) { note("closed"); });

  video.load(AdRequest::Builder().build(), "unit-video");
  run(0.5);
  ASSERT_EQ(log, std::vector<std::string>{"loaded"});
  EXPECT_EQ(frames.back(), 30u);  // 0.5 s of 1/60 s frames.

  ASSERT_TRUE(video.show());
  run(RewardedVideoAd::VideoSeconds);

  EXPECT_EQ(log, (std::vector<std::string>{"loaded", "opening", "started", "rewarded", "closed"}));
  // show() comes after frame 30 and its events wait for the next frame, hence 31. The video then
  // runs 300 frames, so its last event falls in frame 330.
  EXPECT_EQ(frames[1], 31u);
  EXPECT_EQ(frames.back(), 330u);  // Five seconds of frames after the show.
}

TEST_F(AdsModuleTest, AFullScreenAdFreezesGameTimeAndRoutinesUntilItCloses) {
  auto ad = shownInterstitial();
  auto& waiter = root->addComponent<Waiter>();
  const double gameTime = engine.time.time;

  // A full second is five times the routine's 0.2 s wait, so it would have finished if it counted
  // real time or if game time were moving.
  run(1.0);
  EXPECT_FALSE(waiter.done);
  EXPECT_EQ(engine.time.time, gameTime);
  EXPECT_EQ(engine.time.timeScale, 0);

  tap(centre(closeButton()));
  EXPECT_FALSE(sdk->fullScreenAdShowing());
  EXPECT_EQ(engine.time.timeScale, 1);
  run(0.25);
  EXPECT_TRUE(waiter.done);
}

TEST_F(AdsModuleTest, EscapeOrReturnClosesAFullScreenAdAsItsButtonDoes) {
  const struct {
    Key key;
    bool closes;
  } cases[] = {{Key::Escape, true}, {Key::Return, true}, {Key::X, false}};
  for (const auto& c : cases) {
    auto ad = shownInterstitial();
    ASSERT_TRUE(sdk->fullScreenAdShowing());
    // The span holds the key down for far longer than the test runs. The source is removed again
    // below so that the key cannot act on the next round's ad.
    engine.input.setSource(std::make_unique<ScriptedInput>(
        std::vector<ScriptedInput::Span>{{0, 1u << 30, {c.key}, std::nullopt}}));
    run(0.1);
    EXPECT_EQ(!sdk->fullScreenAdShowing(), c.closes) << keyName(c.key);
    engine.input.setSource(nullptr);
    run(0.1);
    // A key that does not close the ad leaves it up, so the button ends the round and no ad is
    // carried into another one.
    if (sdk->fullScreenAdShowing()) tap(centre(closeButton()));
  }
}

TEST_F(AdsModuleTest, ATimeScaleTheGameKeepsSettingDuringTheAdComesBackAfterIt) {
  // The ad still loads within shownInterstitial() because loading counts real time, not the game
  // time stopped here.
  engine.time.timeScale = 0;  // The pause screen is up.
  auto ad = shownInterstitial();
  auto& setter = root->addComponent<ScaleSetter>();  // Its menu routine sets the scale to 1.
  setter.scale = 1;
  run(0.1);
  const double gameTime = engine.time.time;

  run(1.0);
  EXPECT_EQ(engine.time.time, gameTime);
  EXPECT_EQ(engine.time.timeScale, 0);

  // With the setter off, the scale of 1 found after closing must have been put back by the SDK:
  // the last value the game asked for, not the 0 from before the ad.
  setter.setEnabled(false);
  tap(centre(closeButton()));
  EXPECT_EQ(engine.time.timeScale, 1);
  run(0.5);
  EXPECT_GT(engine.time.time, gameTime);
}

TEST_F(AdsModuleTest, AFullScreenAdTakesEveryPressBeforeTheGamesOwnGui) {
  auto& watcher = root->addComponent<PressWatcher>();
  auto ad = shownInterstitial();

  tap({640, 360});
  tap(centre(closeButton()));
  tap({640, 360});

  // The second press closes the ad and still counts as taken, so a tap on the button does not fall
  // through to the game underneath. The third finds no ad and reaches the script unclaimed.
  EXPECT_EQ(watcher.pressesTakenAbove, (std::vector<bool>{true, true, false}));
}

TEST_F(AdsModuleTest, AShownBannerDrawsIntoTheOverlayEveryFrameAcrossSceneLoads) {
  BannerView banner(*sdk, "unit-banner", AdSize::banner(), AdPosition::Bottom);
  banner.load(AdRequest::Builder().build());
  run(0.5);
  const math::Rect strip =
      house_ads::bannerRect(AdSize::banner(), AdPosition::Bottom, engine.screenSize());

  engine.step(Frame);
  ASSERT_FALSE(engine.overlay().quads().empty());
  for (const Quad2D& q : engine.overlay().quads()) EXPECT_GE(q.rect.y, strip.y - 0.01f);

  // The banner belongs to the SDK and not to a scene, so unloading the scenes must not take it off
  // the overlay.
  engine.unloadAllScenes();
  engine.step(Frame);
  EXPECT_FALSE(engine.overlay().quads().empty());

  banner.hide();
  engine.step(Frame);
  EXPECT_TRUE(engine.overlay().quads().empty());
}

// Uses a bare engine, since the fixture would already have added a module. The lookup by type
// creates nothing, while sdkOf() adds the module at its first call and finds the same one at the
// second.
TEST(AdsModule, AnEngineGetsOneAdsSdkOnFirstUse) {
  Engine engine;
  EXPECT_EQ(engine.module<AdsModule>(), nullptr);

  AdsSdk& first = AdsModule::sdkOf(engine);
  AdsSdk& second = AdsModule::sdkOf(engine);

  EXPECT_EQ(&first, &second);
  ASSERT_NE(engine.module<AdsModule>(), nullptr);
  EXPECT_EQ(&engine.module<AdsModule>()->sdk(), &first);
}
