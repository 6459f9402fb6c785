/*
 * Tests the ads SDK by itself, on a clock that moves only when a test moves it. The fixture shares
 * one Time with the SDK, which reads real time from it and writes the time scale to it. Loading or
 * showing an ad queues its outcome, and advance() delivers the events to handlers, which write
 * lines into a shared log. Tests therefore follow one path: make() the SDK, watch() an ad, act,
 * move the clock with run() or at(), then compare what take() returns. Presses are the exception,
 * as they act on the ad at once and leave just their events for the next step.
 */
#include "platform/ads_sdk/AdsSdk.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr math::Vec2 Screen{1280, 720};
constexpr double Frame = 1.0 / 60.0;

math::Vec2 centre(math::Rect r) {
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// The defaults give loads that take one second and do not fail, with a fixed seed, so a test
// states just the setting it is about.
AdsSettings quickLoads(double loadSeconds = 1.0, double failRate = 0.0, uint64_t seed = 1) {
  AdsSettings s;
  s.loadSeconds = loadSeconds;
  s.failRate = failRate;
  s.seed = seed;
  return s;
}

// An SDK on a clock the test moves by hand, with every event of the ads it watches logged.
struct AdsSdkTest : ::testing::Test {
  // Declared before sdk so that it is destroyed after it: an SDK that goes away while holding a
  // pause writes the old time scale back into this object.
  Time time;
  std::unique_ptr<AdsSdk> sdk;
  std::vector<std::string> log;
  std::vector<std::thread::id> handlerThreads;

  // Replaces the SDK of an earlier round, if there is one. Initialising belongs here because loads
  // made before it fail.
  void make(AdsSettings settings = quickLoads()) {
    sdk = std::make_unique<AdsSdk>(time, settings);
    sdk->initialize("app-racer");
  }

  void note(const std::string& line) {
    log.push_back(line);
    handlerThreads.push_back(std::this_thread::get_id());
  }

  // Handlers run long after this call returns, so they capture the name by value. A reference
  // would dangle by the time an event arrives.
  void watch(Ad& ad, const std::string& name) {
    ad.onAdLoaded.subscribe([this, name](Ad&, const AdEventArgs&) { note(name + " loaded"); });
    ad.onAdFailedToLoad.subscribe([this, name](Ad&, const AdFailedToLoadEventArgs& e) {
      note(name + " failed: " + e.message);
    });
    ad.onAdOpening.subscribe([this, name](Ad&, const AdEventArgs&) { note(name + " opening"); });
    ad.onAdClosed.subscribe([this, name](Ad&, const AdEventArgs&) { note(name + " closed"); });
    ad.onAdLeavingApplication.subscribe(
        [this, name](Ad&, const AdEventArgs&) { note(name + " left application"); });
  }

  void watch(RewardedVideoAd& video) {
    // The cast picks the overload for plain ads. Without it the call would resolve to this same
    // function and recurse without end.
    watch(static_cast<Ad&>(video), "video");
    video.onAdStarted.subscribe([this](Ad&, const AdEventArgs&) { note("video started"); });
    video.onAdRewarded.subscribe([this](Ad&, const Reward& r) {
      char amount[32];
      // %g drops trailing zeros, so an amount of 10 is logged as "10" and the expected lines stay
      // short.
      std::snprintf(amount, sizeof amount, "%g", r.amount);
      note("video rewarded " + std::string(amount) + " " + r.type);
    });
  }

  // Moves the clock on by `seconds` of real time in frames, as the engine does, scaling game
  // time by the time scale, and runs the SDK's frame step after each.
  void run(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / Frame));
    // The clock moves before the SDK's step, so something due after 0.5 s is delivered by the 30th
    // pass. Real time moves even at time scale 0, when game time stands still.
    for (int i = 0; i < frames; ++i) {
      time.realTime += Frame;
      time.time += Frame * time.timeScale;
      sdk->advance();
    }
  }

  // Moves the clock to exactly `t` unscaled seconds and runs the SDK's step once.
  void at(double t) {
    time.realTime = t;
    sdk->advance();
  }

  // Hands over the lines logged since the last call and empties the log, so each comparison covers
  // one stretch of the test.
  std::vector<std::string> take() {
    auto out = log;
    log.clear();
    return out;
  }

  RewardedVideoAd& loadedVideo(const AdRequest& request = AdRequest::Builder().build()) {
    RewardedVideoAd& video = sdk->rewardedVideo();
    video.load(request, "unit-video");
    // The extra frame makes sure the load is over even if adding up 1/60 s steps lands a hair
    // short of the due time.
    run(sdk->settings().loadSeconds + Frame);
    EXPECT_TRUE(video.isLoaded());
    return video;
  }
};

}  // namespace

TEST_F(AdsSdkTest, ALoadSucceedsExactlyWhenTheConfiguredTimeHasPassed) {
  for (double loadSeconds : {0.0, 0.5, 2.0}) {
    SCOPED_TRACE(loadSeconds);
    // Assigned in place, since the SDK keeps using this same object. Each round so starts from a
    // fresh clock and a new SDK.
    time = Time{};
    make(quickLoads(loadSeconds, 0.0));
    log.clear();
    InterstitialAd ad(*sdk, "unit-inter");
    watch(ad, "inter");
    at(10.0);
    ad.load(AdRequest::Builder().build());
    EXPECT_TRUE(ad.isLoading());

    // A load of zero seconds has no moment before it is due, so this check is skipped for it. It
    // still counts as loading until the next step.
    if (loadSeconds > 0) {
      at(10.0 + loadSeconds * 0.99);
      EXPECT_TRUE(log.empty());
      EXPECT_FALSE(ad.isLoaded());
    }
    at(10.0 + loadSeconds);
    EXPECT_EQ(take(), std::vector<std::string>{"inter loaded"});
    EXPECT_TRUE(ad.isLoaded());
    at(20.0);
    EXPECT_TRUE(log.empty());  // Reported once only.
  }
}

TEST_F(AdsSdkTest, AtFailRateOneEveryLoadFailsWithAMessage) {
  make(quickLoads(0.5, 1.0));
  InterstitialAd ad(*sdk, "unit-inter");
  watch(ad, "inter");
  for (int i = 0; i < 5; ++i) {
    ad.load(AdRequest::Builder().build());
    run(0.5);
    const auto events = take();
    ASSERT_EQ(events.size(), 1u);
    // rfind() with position 0 can match only at the start, which makes this a test for the prefix.
    // The ad unit must also be named, so that a log shows which ad failed.
    EXPECT_EQ(events[0].rfind("inter failed: ", 0), 0u) << events[0];
    EXPECT_NE(events[0].find("unit-inter"), std::string::npos) << events[0];
    EXPECT_FALSE(ad.isLoaded());
    EXPECT_FALSE(ad.show());
  }
}

TEST_F(AdsSdkTest, HandlersRunOnTheMainThreadAndOnlyInsideUpdate) {
  make(quickLoads(0.0));
  RewardedVideoAd& video = sdk->rewardedVideo();
  watch(video);
  video.load(AdRequest::Builder().build(), "unit-video");
  // The load is due at once, so a real pause gives an SDK that delivered from another thread time
  // to be caught doing it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(log.empty());

  at(0.0);
  ASSERT_TRUE(video.show());
  EXPECT_TRUE(log.size() == 1u);  // Only "loaded": show queues its events for the next update.
  at(1.0);

  EXPECT_EQ(take(), (std::vector<std::string>{"video loaded", "video opening", "video started"}));
  for (auto id : handlerThreads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(AdsSdkTest, TheSameSeedFailsTheSameLoads) {
  auto outcomes = [this](uint64_t seed) {
    time = Time{};
    make(quickLoads(0.1, 0.5, seed));
    InterstitialAd ad(*sdk, "unit-inter");
    std::string pattern;
    ad.onAdLoaded.subscribe([&](Ad&, const AdEventArgs&) { pattern += 'L'; });
    ad.onAdFailedToLoad.subscribe([&](Ad&, const AdFailedToLoadEventArgs&) { pattern += 'F'; });
    for (int i = 0; i < 40; ++i) {
      ad.load(AdRequest::Builder().build());
      // Each load must end within its own 0.1 s, because the next one would replace it and its
      // letter would be missing. The length of 40 checks this.
      run(0.1);
    }
    return pattern;
  };
  const std::string first = outcomes(7);
  EXPECT_EQ(first.size(), 40u);
  EXPECT_NE(first.find('L'), std::string::npos);
  EXPECT_NE(first.find('F'), std::string::npos);
  EXPECT_EQ(outcomes(7), first);
  EXPECT_NE(outcomes(8), first);
}

TEST_F(AdsSdkTest, ARewardedVideoRaisesItsEventsInOrderAndPaysOnlyAtTheEnd) {
  AdsSettings settings = quickLoads(1.0);
  settings.rewardType = "coins";
  settings.rewardAmount = 10;
  make(settings);
  watch(sdk->rewardedVideo());
  RewardedVideoAd& video = loadedVideo();
  EXPECT_EQ(take(), std::vector<std::string>{"video loaded"});

  ASSERT_TRUE(video.show());
  EXPECT_FALSE(video.isLoaded());
  // Stops six frames before the end, where the video has started but has paid nothing. The reward
  // and the closing then come together in the last 0.1 s, in that order.
  run(RewardedVideoAd::VideoSeconds - 0.1);
  EXPECT_EQ(take(), (std::vector<std::string>{"video opening", "video started"}));
  EXPECT_TRUE(sdk->fullScreenAdShowing());
  EXPECT_NEAR(sdk->rewardedSecondsLeft(), 0.1, 1e-6);

  run(0.1);
  EXPECT_EQ(take(), (std::vector<std::string>{"video rewarded 10 coins", "video closed"}));
  EXPECT_FALSE(sdk->fullScreenAdShowing());
}

TEST_F(AdsSdkTest, TheVideoCountsRealTimeWhileTheGameIsPaused) {
  make();
  watch(sdk->rewardedVideo());
  RewardedVideoAd& video = loadedVideo();
  take();
  // The pause option is not set in this test, so the zero scale is the game's own. The video would
  // never end if it counted game time.
  time.timeScale = 0;  // The game's own pause screen is up.
  const double gameTime = time.time;

  ASSERT_TRUE(video.show());
  run(RewardedVideoAd::VideoSeconds);

  EXPECT_EQ(take(), (std::vector<std::string>{"video opening", "video started",
                                              "video rewarded 1 coins", "video closed"}));
  EXPECT_EQ(time.time, gameTime);
}

TEST_F(AdsSdkTest, SkippingTheVideoClosesItWithoutAReward) {
  make();
  watch(sdk->rewardedVideo());
  RewardedVideoAd& video = loadedVideo();
  take();
  ASSERT_TRUE(video.show());
  run(2.0);

  EXPECT_TRUE(sdk->press(centre(sdk->fullScreenButtonRect(Screen)), Screen));
  // Runs well past the video's normal end to show that no reward turns up late for a video that
  // was skipped.
  run(10.0);

  EXPECT_EQ(take(), (std::vector<std::string>{"video opening", "video started", "video closed"}));
  EXPECT_FALSE(sdk->fullScreenAdShowing());
}

TEST_F(AdsSdkTest, TappingTheVideoOutsideSkipLeavesTheAppAndKeepsPlaying) {
  make();
  watch(sdk->rewardedVideo());
  RewardedVideoAd& video = loadedVideo();
  take();
  ASSERT_TRUE(video.show());
  run(1.0);
  take();

  EXPECT_TRUE(sdk->press({640, 500}, Screen));
  run(1.0);
  EXPECT_EQ(take(), std::vector<std::string>{"video left application"});
  EXPECT_TRUE(sdk->fullScreenAdShowing());
  // One second before the tap, one after it and these three make up the full five, so leaving the
  // app neither stopped the video nor started it again.
  run(3.0);
  EXPECT_EQ(take(), (std::vector<std::string>{"video rewarded 1 coins", "video closed"}));
}

TEST_F(AdsSdkTest, AFullScreenAdPausesGameTimeAndGivesBackTheScaleItFound) {
  struct Case {
    float scaleBefore;
    bool pauseOption;
    float scaleDuring;
  };
  const Case cases[] = {
      {1.0f, true, 0.0f},   // A race running.
      {0.0f, true, 0.0f},   // The game's pause screen is up: it must still be paused after.
      {0.5f, true, 0.0f},   // Slow motion comes back as it was.
      {1.0f, false, 1.0f},  // Without the option the game keeps running.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scaleBefore) + (c.pauseOption ? " pausing" : " not pausing"));
    time = Time{};
    make();
    sdk->setPauseOnFullScreenAd(c.pauseOption);
    InterstitialAd ad(*sdk, "unit-inter");
    ad.load(AdRequest::Builder().build());
    run(1.5);
    // Set after the load has finished and just before show(), as that is the value the ad has to
    // remember.
    time.timeScale = c.scaleBefore;

    ASSERT_TRUE(ad.show());
    EXPECT_EQ(time.timeScale, c.scaleDuring);
    run(1.0);
    EXPECT_EQ(time.timeScale, c.scaleDuring);

    sdk->press(centre(sdk->fullScreenButtonRect(Screen)), Screen);
    // Checked with no step in between: closing by a press restores the scale inside press() itself
    // and does not wait for advance().
    EXPECT_EQ(time.timeScale, c.scaleBefore);
  }
}

TEST_F(AdsSdkTest, ATimeScaleTheGameSetsWhileTheAdIsUpIsTheOneGivenBack) {
  // The pause screen's main-menu button: the game is paused, it shows an interstitial, then sets
  // the time scale back to 1 before it waits and loads the menu.
  make();
  sdk->setPauseOnFullScreenAd(true);
  InterstitialAd ad(*sdk, "unit-inter");
  ad.load(AdRequest::Builder().build());
  run(1.5);
  time.timeScale = 0;

  ASSERT_TRUE(ad.show());
  time.timeScale = 1;
  // At show() the SDK remembers 0. This call finds the game's new 1, keeps it as the value to give
  // back and sets the scale to 0 again. Without that, closing would return the stale 0 and leave
  // the game frozen.
  sdk->holdPause();
  EXPECT_EQ(time.timeScale, 0);
  const double gameTime = time.time;
  run(3.0);
  EXPECT_EQ(time.time, gameTime);

  sdk->press(centre(sdk->fullScreenButtonRect(Screen)), Screen);
  EXPECT_EQ(time.timeScale, 1);
}

TEST_F(AdsSdkTest, AnInterstitialShowsOnlyWhenLoadedAndIsUsedUpByShowing) {
  make();
  InterstitialAd ad(*sdk, "unit-inter");
  watch(ad, "inter");
  EXPECT_FALSE(ad.isLoaded());
  EXPECT_FALSE(ad.show());
  ad.load(AdRequest::Builder().build());
  // A refused show() has no side effects: the load goes on, and the log at the end holds no trace
  // of the three failed attempts.
  EXPECT_FALSE(ad.show());  // Still loading.
  run(1.0);

  ASSERT_TRUE(ad.isLoaded());
  EXPECT_TRUE(ad.show());
  EXPECT_FALSE(ad.isLoaded());
  EXPECT_EQ(sdk->fullScreenFormat(), AdFormat::Interstitial);
  sdk->press(centre(sdk->fullScreenButtonRect(Screen)), Screen);
  EXPECT_FALSE(ad.show());
  // The press has already closed the ad, but its closed event is still queued and needs one more
  // step to reach the log.
  run(Frame);

  EXPECT_EQ(take(), (std::vector<std::string>{"inter loaded", "inter opening", "inter closed"}));
}

TEST_F(AdsSdkTest, TheInterstitialCloseButtonClosesItAndOtherTapsLeaveTheApp) {
  make();
  InterstitialAd ad(*sdk, "unit-inter");
  watch(ad, "inter");
  ad.load(AdRequest::Builder().build());
  run(1.0);
  ASSERT_TRUE(ad.show());
  take();

  EXPECT_TRUE(sdk->press({640, 360}, Screen));
  EXPECT_TRUE(sdk->fullScreenAdShowing());
  EXPECT_TRUE(sdk->press(centre(sdk->fullScreenButtonRect(Screen)), Screen));
  EXPECT_FALSE(sdk->fullScreenAdShowing());
  // The return value tells the caller whether the press was used up, so with no ad on screen the
  // tap is left for the game.
  EXPECT_FALSE(sdk->press({640, 360}, Screen));  // Nothing is up to take it now.
  run(Frame);

  EXPECT_EQ(take(),
            (std::vector<std::string>{"inter opening", "inter left application", "inter closed"}));
}

TEST_F(AdsSdkTest, OnlyOneFullScreenAdIsUpAtATime) {
  make();
  InterstitialAd ad(*sdk, "unit-inter");
  ad.load(AdRequest::Builder().build());
  // Moving the clock for the video also finishes the interstitial's load, as both run on the same
  // SDK.
  RewardedVideoAd& video = loadedVideo();
  ASSERT_TRUE(ad.show());

  EXPECT_FALSE(video.show());
  // A refusal must not use the video up: it stays loaded and can be shown once the interstitial is
  // gone.
  EXPECT_TRUE(video.isLoaded());
  EXPECT_EQ(sdk->fullScreenFormat(), AdFormat::Interstitial);
}

TEST_F(AdsSdkTest, AnInterstitialReplacedRightAfterShowingStaysUpUntilClosed) {
  // The game shows its interstitial and at once asks for the next one in its place.
  make();
  sdk->setPauseOnFullScreenAd(true);
  auto ad = std::make_unique<InterstitialAd>(*sdk, "unit-inter");
  ad->load(AdRequest::Builder().build());
  run(1.0);
  ASSERT_TRUE(ad->show());
  // The assignment destroys the handle whose ad is on screen. The SDK has to keep that ad, and its
  // pause, independently of the handle, while the new one loads behind it.
  ad = std::make_unique<InterstitialAd>(*sdk, "unit-inter");
  watch(*ad, "next");
  ad->load(AdRequest::Builder().build());
  run(2.0);

  EXPECT_EQ(sdk->fullScreenFormat(), AdFormat::Interstitial);
  EXPECT_EQ(time.timeScale, 0);
  EXPECT_EQ(take(), std::vector<std::string>{"next loaded"});
  sdk->press(centre(sdk->fullScreenButtonRect(Screen)), Screen);
  run(Frame);
  EXPECT_FALSE(sdk->fullScreenAdShowing());
  EXPECT_EQ(time.timeScale, 1);
  EXPECT_TRUE(take().empty());  // The closed event belonged to the replaced handle.
  // The second ad loaded while the first was up, and it can be shown now that the screen is free.
  EXPECT_TRUE(ad->show());
}

TEST_F(AdsSdkTest, AHandlerThatDestroysItsAdStopsTheOtherHandlersOfThatEvent) {
  make();
  auto ad = std::make_unique<InterstitialAd>(*sdk, "unit-inter");
  int laterHandlerCalls = 0;
  // Resetting the pointer destroys the ad together with the list of handlers being run. Delivery
  // has to notice this and stop, since going on to the second handler would read freed memory.
  ad->onAdLoaded.subscribe([&](Ad&, const AdEventArgs&) { ad.reset(); });
  ad->onAdLoaded.subscribe([&](Ad&, const AdEventArgs&) { ++laterHandlerCalls; });
  ad->load(AdRequest::Builder().build());
  run(1.0);

  EXPECT_EQ(ad, nullptr);
  EXPECT_EQ(laterHandlerCalls, 0);
}

TEST_F(AdsSdkTest, AnUnsubscribedHandlerIsNotCalled) {
  make();
  InterstitialAd ad(*sdk, "unit-inter");
  int calls = 0;
  auto id = ad.onAdLoaded.subscribe([&](Ad&, const AdEventArgs&) { ++calls; });
  ad.onAdLoaded.unsubscribe(id);
  ad.load(AdRequest::Builder().build());
  run(1.0);

  // The load itself must still succeed, otherwise a count of zero would prove nothing about
  // unsubscribing.
  EXPECT_TRUE(ad.isLoaded());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ad.onAdLoaded.handlerCount(), 0u);
}

TEST_F(AdsSdkTest, ANewerLoadReplacesOneStillUnderWay) {
  make(quickLoads(2.0));
  InterstitialAd ad(*sdk, "unit-inter");
  watch(ad, "inter");
  ad.load(AdRequest::Builder().build());
  run(1.0);
  ad.load(AdRequest::Builder().addKeyword("second").build());

  // The first load was due at 2.0 s and the second, begun at 1.0 s, is due at 3.0 s. This stops at
  // 2.5 s, where only the dropped load could have reported, and the next half second brings the
  // one report.
  run(1.5);  // The first load would have finished here.
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(ad.isLoaded());
  run(0.5);
  EXPECT_EQ(take(), std::vector<std::string>{"inter loaded"});
  EXPECT_EQ(ad.request().keywords(), std::vector<std::string>{"second"});
}

TEST_F(AdsSdkTest, LoadsFailWithAnExplanationBeforeInitialisingOrWithoutAnAdUnit) {
  // Built directly and not through make(), which would initialise it.
  sdk = std::make_unique<AdsSdk>(time, quickLoads(1.0));
  InterstitialAd ad(*sdk, "unit-inter");
  watch(ad, "inter");
  ad.load(AdRequest::Builder().build());
  // One frame is enough although loads take a second here: a load that cannot start reports its
  // failure at the next step.
  run(Frame);
  auto events = take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find("initialize"), std::string::npos) << events[0];

  sdk->initialize("app-racer");
  InterstitialAd nameless(*sdk, "");
  watch(nameless, "nameless");
  nameless.load(AdRequest::Builder().build());
  run(Frame);
  events = take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find("ad unit"), std::string::npos) << events[0];
}

TEST_F(AdsSdkTest, TheRewardedVideoIsOneObjectForTheWholeRun) {
  make();
  RewardedVideoAd* first = &sdk->rewardedVideo();
  first->load(AdRequest::Builder().build(), "unit-video");
  run(1.0);
  first->show();
  run(RewardedVideoAd::VideoSeconds);
  // A different ad unit changes the id on the same object, so handlers subscribed once stay
  // attached through later loads.
  first->load(AdRequest::Builder().build(), "unit-video-2");

  EXPECT_EQ(&sdk->rewardedVideo(), first);
  EXPECT_EQ(first->adUnitId(), "unit-video-2");
}

TEST_F(AdsSdkTest, ConfiguringByNameChangesLaterLoads) {
  make(quickLoads(1.0, 0.0));
  InterstitialAd ad(*sdk, "unit-inter");
  watch(ad, "inter");
  EXPECT_EQ(sdk->configure("fail-rate", "1"), "");
  EXPECT_EQ(sdk->configure("load-seconds", "0.25"), "");
  // A value that is not a number is refused and leaves the earlier 0.25 in force, as the last
  // check confirms.
  EXPECT_NE(sdk->configure("load-seconds", "soon"), "");
  ad.load(AdRequest::Builder().build());
  run(0.25);

  const auto events = take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].rfind("inter failed: ", 0), 0u);
  EXPECT_DOUBLE_EQ(sdk->settings().loadSeconds, 0.25);
}

TEST_F(AdsSdkTest, ABannerIsOnScreenOnlyWhileShownAndLoaded) {
  make();
  BannerView banner(*sdk, "unit-banner", AdSize::banner(), AdPosition::Bottom);
  // visible() tells whether the banner is meant to be shown, while onScreen() also needs a loaded
  // ad. A new banner is therefore visible but not on screen.
  EXPECT_TRUE(banner.visible());
  EXPECT_FALSE(banner.onScreen());  // Nothing to show yet.
  banner.load(AdRequest::Builder().build());
  banner.hide();  // The game hides it at once and shows it only while paused.
  run(1.0);
  EXPECT_TRUE(banner.isLoaded());
  EXPECT_FALSE(banner.onScreen());
  DrawList2D list;
  sdk->draw(list, Screen);
  EXPECT_TRUE(list.quads().empty());

  banner.show();
  EXPECT_TRUE(banner.onScreen());
  sdk->draw(list, Screen);
  ASSERT_FALSE(list.quads().empty());
  const math::Rect strip = house_ads::bannerRect(AdSize::banner(), AdPosition::Bottom, Screen);
  // Each quad must lie inside the banner's strip on all four sides, with a hundredth of a pixel
  // allowed for float rounding.
  for (const Quad2D& q : list.quads()) {
    EXPECT_GE(q.rect.x, strip.x - 0.01f);
    EXPECT_GE(q.rect.y, strip.y - 0.01f);
    EXPECT_LE(q.rect.x + q.rect.width, strip.x + strip.width + 0.01f);
    EXPECT_LE(q.rect.y + q.rect.height, strip.y + strip.height + 0.01f);
  }

  banner.hide();
  EXPECT_FALSE(banner.onScreen());
  banner.show();
  banner.destroy();
  EXPECT_FALSE(banner.visible());
  // The list still holds the quads of the shown banner, so it is emptied first to let the check
  // see what this draw adds.
  list.clear();
  sdk->draw(list, Screen);
  EXPECT_TRUE(list.quads().empty());
}

TEST_F(AdsSdkTest, TappingAShownBannerIsAVisitThatEndsAtOnce) {
  make();
  BannerView banner(*sdk, "unit-banner", AdSize::banner(), AdPosition::Bottom);
  watch(banner, "banner");
  banner.load(AdRequest::Builder().build());
  run(1.0);
  take();
  const math::Rect strip = house_ads::bannerRect(AdSize::banner(), AdPosition::Bottom, Screen);

  EXPECT_FALSE(sdk->press({640, 100}, Screen));
  EXPECT_TRUE(sdk->press(centre(strip), Screen));
  banner.hide();
  // The same point that was just taken is now refused, because a hidden banner must not swallow
  // presses meant for the game.
  EXPECT_FALSE(sdk->press(centre(strip), Screen));
  run(Frame);

  EXPECT_EQ(take(), (std::vector<std::string>{"banner opening", "banner left application",
                                              "banner closed"}));
}

TEST_F(AdsSdkTest, TheRequestsBackgroundColourExtraColoursTheVideo) {
  make();
  RewardedVideoAd& video = loadedVideo(AdRequest::Builder().addExtra("color_bg", "9B30FF").build());
  ASSERT_TRUE(video.show());
  DrawList2D list;
  sdk->draw(list, Screen);

  ASSERT_FALSE(list.quads().empty());
  // The backdrop has to be drawn first, since later quads go over it. Each pair of hex digits is
  // one channel: 9B is 155, giving a red of about 0.608.
  const Quad2D& backdrop = list.quads().front();
  EXPECT_EQ(backdrop.rect, (math::Rect{0, 0, Screen.x, Screen.y}));
  EXPECT_NEAR(backdrop.color.r, 0x9B / 255.0f, 1e-6);
  EXPECT_NEAR(backdrop.color.g, 0x30 / 255.0f, 1e-6);
  EXPECT_NEAR(backdrop.color.b, 0xFF / 255.0f, 1e-6);
}

TEST_F(AdsSdkTest, HandlesOutlivingTheirSdkDoNothing) {
  make();
  sdk->setPauseOnFullScreenAd(true);
  auto banner =
      std::make_unique<BannerView>(*sdk, "unit-banner", AdSize::banner(), AdPosition::Bottom);
  auto ad = std::make_unique<InterstitialAd>(*sdk, "unit-inter");
  ad->load(AdRequest::Builder().build());
  run(1.0);
  ASSERT_TRUE(ad->show());

  // Destroys the SDK while the interstitial is up and the game is paused, with both handles still
  // alive. From here on the handles must notice that it is gone: showing and loading are refused
  // instead of reaching into a dead object.
  sdk.reset();

  EXPECT_EQ(time.timeScale, 1);  // The pause it held is given back.
  EXPECT_FALSE(ad->show());
  ad->load(AdRequest::Builder().build());
  EXPECT_FALSE(ad->isLoading());
  banner->show();
  EXPECT_FALSE(banner->visible());
}
