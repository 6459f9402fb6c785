/*
 * Runs the advertising controller against a simulated service and checks what it shows, what it
 * logs and what a reward unlocks. The fixture adds the service module first and the controller
 * second, and each test then steps frames: one to start the service, LoadFrames to have the ads
 * ready, six seconds to play a video to its end. Rewards are checked through the saved store and
 * the buttons of a car-selection page, which the controller is given when a video is asked for.
 */
#include "ads/AdsController.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdsModule.hpp"
#include "platform/ads_sdk/AdsSdk.hpp"
#include "platform/core/log.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"
#include "tests/platform/content_dir.hpp"
#include "tests/ui/car_page_fixture.hpp"
#include "ui/CarSelection.hpp"

namespace {

constexpr int LoadFrames = 40;  // Loads take 0.5 s here; a little more than that at 60 frames/s.

// An advertising stand-in whose loads always succeed after 0.5 s, and the controller on it.
struct Ads : GameTest {
  // Members are initialised in this order, so the service is in the engine before the controller
  // is created. addSdk uses only the engine from the base class, which is complete by then.
  AdsSdk& sdk = addSdk();
  SceneObject& holder = engine.createObject("Ads");
  AdsController& ads = holder.addComponent<AdsController>();

  AdsSdk& addSdk() {
    AdsSettings settings;
    settings.loadSeconds = 0.5;
    // No load fails by chance, so each test can count on an ad after LoadFrames.
    settings.failRate = 0;
    settings.rewardType = "cars";
    // A fraction, so that the reward's log line shows whether the amount is printed without
    // rounding: "2.5 cars".
    settings.rewardAmount = 2.5;
    return static_cast<AdsModule&>(engine.addModule(std::make_unique<AdsModule>(engine, settings)))
        .sdk();
  }
  void noAds() { engine.store().setInt(names::NoAds, 1); }
};

// The car-selection page with four vehicles, vehicle `shown` on display and locked.
struct LockedCarPage : CarPage {
  // The start button is hidden by hand, so a test that finds it active knows the reward brought it
  // back.
  LockedCarPage(Engine& e, int shown) : CarPage(e, 4, shown) { start.setActive(false); }
};

}  // namespace

TEST_F(Ads, StartsTheServiceWithTheIdentifiersFromTheSettingsFile) {
  // The controller starts the service in its first frame, not when it is added.
  frames(1);
  EXPECT_TRUE(sdk.initialized());
  EXPECT_EQ(sdk.applicationId(), "racer-app-local");
  EXPECT_TRUE(sdk.pauseOnFullScreenAd());
  ASSERT_NE(ads.interstitialAd(), nullptr);
  EXPECT_EQ(ads.interstitialAd()->adUnitId(), "racer-interstitial-local");
  EXPECT_TRUE(ads.interstitialAd()->request().empty());
  ASSERT_NE(ads.banner(), nullptr);
  EXPECT_EQ(ads.banner()->adUnitId(), "racer-banner-local");
  EXPECT_FALSE(ads.banner()->visible());  // Hidden until the game pauses.
  EXPECT_EQ(ads.banner()->position(), AdPosition::Bottom);
  EXPECT_EQ(ads.banner()->size(), AdSize::banner());
  // Compares addresses: the controller must use the service's own rewarded video, not a second
  // one.
  ASSERT_EQ(ads.rewardedVideo(), &sdk.rewardedVideo());
  const AdRequest& r = sdk.rewardedVideo().request();
  EXPECT_EQ(r.testDevices(),
            (std::vector<std::string>{"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"}));
  EXPECT_EQ(r.keywords(), std::vector<std::string>{"game"});
  EXPECT_EQ(r.gender(), Gender::Male);
  EXPECT_EQ(r.birthday(), (BirthDate{1985, 1, 1}));
  EXPECT_EQ(r.childDirected(), false);
  EXPECT_EQ(r.extra("color_bg"), "9B30FF");
  EXPECT_EQ(sdk.rewardedVideo().adUnitId(), "racer-rewarded-local");
}

TEST_F(Ads, ASettingsFileThatIsNotJsonLeavesTheIdentifiersEmptyWithOneLineNamingIt) {
  ContentDir content;
  // The text breaks off after the key. The controller already exists, but it reads the file in the
  // first frame, so writing it here is early enough.
  const std::string file = content.write("ads_settings.json", "{\"appId\": ");
  std::vector<std::string> lines;
  // The sink holds a reference to the local lines, so the previous one goes back before the test
  // ends.
  LogSink previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
  frames(1);
  setLogSink(previous);
  EXPECT_TRUE(ads.appId.empty());
  EXPECT_TRUE(ads.RewardedVideoId.empty());
  EXPECT_FALSE(sdk.initialized());
  ASSERT_FALSE(lines.empty());
  // rfind from position 0 matches only at the start, which makes this a prefix test. The column
  // number is left open.
  EXPECT_EQ(lines[0].rfind("error: " + file + ": not valid JSON: line 1, column ", 0), 0u)
      << lines[0];
  EXPECT_NE(lines[0].find("the advertising identifiers stay empty"), std::string::npos);
}

TEST_F(Ads, InterstitialWithNothingLoadedShowsNothingAndAsksForANewOne) {
  // One frame is far less than the 0.5 s load, so the first interstitial is requested but not
  // ready.
  frames(1);
  InterstitialAd* first = ads.interstitialAd();
  ads.ShowInterstitial();
  EXPECT_NE(ads.interstitialAd(), first);
  EXPECT_TRUE(ads.interstitialAd()->isLoading());
  frames(1);
  EXPECT_FALSE(sdk.fullScreenAdShowing());
}

TEST_F(Ads, LoadedInterstitialShowsAndTheNextOneStartsLoading) {
  frames(LoadFrames);
  ASSERT_TRUE(ads.interstitialAd()->isLoaded());
  ads.ShowInterstitial();
  EXPECT_EQ(sdk.fullScreenFormat(), AdFormat::Interstitial);
  // An interstitial is used up by showing it, so the controller must already hold another one that
  // is loading.
  EXPECT_TRUE(ads.interstitialAd()->isLoading());
}

TEST_F(Ads, NoAdsHidesBannersAndInterstitialsButNotRewardedVideos) {
  noAds();
  // Ads load even with the flag set; the flag is looked at when something is to be shown.
  frames(LoadFrames);
  ads.ShowBanner();
  EXPECT_FALSE(ads.banner()->visible());

  InterstitialAd* loaded = ads.interstitialAd();
  ASSERT_TRUE(loaded->isLoaded());
  ads.ShowInterstitial();
  EXPECT_FALSE(sdk.fullScreenAdShowing());
  EXPECT_EQ(ads.interstitialAd(), loaded);  // Not even a new request.

  // The flag is lifted so that there is a visible banner to hide, then set again: hiding must work
  // with the flag on, though showing does not.
  engine.store().setInt(names::NoAds, 0);
  ads.ShowBanner();
  EXPECT_TRUE(ads.banner()->visible());
  noAds();
  ads.HideBanner();
  EXPECT_FALSE(ads.banner()->visible());

  // The flag is still set here, and the rewarded video has loaded during the frames above.
  LockedCarPage page(engine, 1);
  ads.ShowRewardBasedVideo(page.page);
  EXPECT_EQ(sdk.fullScreenFormat(), AdFormat::RewardedVideo);
}

TEST_F(Ads, ARewardUnlocksTheVehicleShownAndShowsItsStartButton) {
  LockedCarPage page(engine, 3);
  // The video must be loaded before the press, or the notice would appear instead.
  frames(LoadFrames);
  ::testing::internal::CaptureStderr();
  ads.ShowRewardBasedVideo(page.page);
  ASSERT_EQ(sdk.fullScreenFormat(), AdFormat::RewardedVideo);
  frames(60 * 6);  // The video plays its five seconds and pays out.
  std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("info: HandleRewardBasedVideoOpened event received\n"), std::string::npos);
  EXPECT_NE(log.find("info: HandleRewardBasedVideoStarted event received\n"), std::string::npos);
  EXPECT_NE(log.find("info: HandleRewardBasedVideoRewarded event received for 2.5 cars\n"),
            std::string::npos);
  EXPECT_NE(log.find("info: HandleRewardBasedVideoClosed event received\n"), std::string::npos);
  // The page's first visit created the keys: only the first vehicle and the rewarded one open.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(engine.store().getInt(names::unlockCar(i), -1), i == 0 || i == 3 ? 1 : 0) << i;
  EXPECT_TRUE(page.start.activeFlag());
  EXPECT_FALSE(page.lock.activeFlag());
}

TEST_F(Ads, NoVideoReadyShowsTheNoticeForASecondAndAsksForAnother) {
  LockedCarPage page(engine, 2);
  frames(1);
  ads.ShowRewardBasedVideo(page.page);
  EXPECT_FALSE(sdk.fullScreenAdShowing());
  EXPECT_TRUE(page.notice.activeFlag());
  EXPECT_TRUE(sdk.rewardedVideo().isLoading());
  // 30 frames are half a second, so the notice is still up. The next 35 make 65 in all, just past
  // its one second and also past the 0.5 s load of the new video.
  frames(30);
  EXPECT_TRUE(page.notice.activeFlag());
  frames(35);
  EXPECT_FALSE(page.notice.activeFlag());
  // Loaded by now: a second press plays it.
  ads.ShowRewardBasedVideo(page.page);
  EXPECT_EQ(sdk.fullScreenFormat(), AdFormat::RewardedVideo);
}

TEST_F(Ads, APageLeftBehindIsNoLongerRewarded) {
  auto page = std::make_unique<LockedCarPage>(engine, 1);
  frames(LoadFrames);
  ads.ShowRewardBasedVideo(page->page);
  // The page goes while its video is still playing, so the reward arrives with no page to unlock
  // for. The fixture is released afterwards because the call needs its page.
  engine.destroy(page->page);
  page.reset();
  frames(60 * 6);
  // 0 is the locked state the page stored; 1 would mean the reward still reached the vehicle, and
  // -1 that no key was written.
  EXPECT_EQ(engine.store().getInt(names::unlockCar(1), -1), 0) << "as the page's visit left it";

  // A later page is remembered in its place.
  LockedCarPage next(engine, 2);
  // The first video has been used up, so another needs time to load before the next press.
  frames(LoadFrames);
  ads.ShowRewardBasedVideo(next.page);
  frames(60 * 6);
  EXPECT_EQ(engine.store().getInt(names::unlockCar(2), 0), 1);
}

TEST_F(Ads, ASecondControllerRemovesItselfAndTheFirstOutlivesSceneLoads) {
  frames(1);
  ASSERT_EQ(AdsController::Instance(), &ads);
  SceneObject& other = engine.createObject("MoreAds");
  other.addComponent<AdsController>();
  frames(1);
  EXPECT_EQ(AdsController::Instance(), &ads);
  // The whole object is gone, not just its component, so other must not be used from here on.
  EXPECT_EQ(engine.find("MoreAds"), nullptr);
  engine.unloadAllScenes();
  // The holder is found at the same address, so it was kept, not created again.
  EXPECT_EQ(engine.find("Ads"), &holder);
  EXPECT_EQ(AdsController::Instance(), &ads);
}

// Calls the handlers directly rather than through the service, so events that no other test raises
// are covered too.
TEST_F(Ads, EveryHandlerWritesItsLogLine) {
  using H = AdsController;
  Ad& sender = sdk.rewardedVideo();
  const AdEventArgs none;
  const AdFailedToLoadEventArgs failed{"no fill"};
  struct Case {
    std::function<void()> call;
    std::string line;
  };
  // Explicit captures: the returned calls outlive the helper's own call.
  H* controller = &ads;
  // Turns a handler into a call without arguments, so that handlers of different signatures fit
  // one table. The event arguments are held by reference and live until the test ends.
  auto plain = [controller, &sender, &none](void (H::*h)(Ad&, const AdEventArgs&)) {
    return [controller, &sender, &none, h] { (controller->*h)(sender, none); };
  };
  auto failure = [controller, &sender, &failed](void (H::*h)(Ad&, const AdFailedToLoadEventArgs&)) {
    return [controller, &sender, &failed, h] { (controller->*h)(sender, failed); };
  };
  // The lines are written out in full because some differ from the handler's name:
  // HandleAdFailedToLoad logs HandleFailedToReceiveAd.
  const Case cases[] = {
      {plain(&H::HandleRewardBasedVideoLoaded), "HandleRewardBasedVideoLoaded event received"},
      {failure(&H::HandleRewardBasedVideoFailedToLoad),
       "HandleRewardBasedVideoFailedToLoad event received with message: no fill"},
      {plain(&H::HandleRewardBasedVideoOpened), "HandleRewardBasedVideoOpened event received"},
      {plain(&H::HandleRewardBasedVideoStarted), "HandleRewardBasedVideoStarted event received"},
      {[&] {
         // A whole amount must print as "1", without decimals.
         ads.HandleRewardBasedVideoRewarded(sender, Reward{"coins", 1});
       },
       "HandleRewardBasedVideoRewarded event received for 1 coins"},
      {plain(&H::HandleRewardBasedVideoClosed), "HandleRewardBasedVideoClosed event received"},
      {plain(&H::HandleRewardBasedVideoLeftApplication),
       "HandleRewardBasedVideoLeftApplication event received"},
      {plain(&H::HandleAdLoaded), "HandleAdLoaded event received"},
      {failure(&H::HandleAdFailedToLoad),
       "HandleFailedToReceiveAd event received with message: no fill"},
      {plain(&H::HandleAdOpened), "HandleAdOpened event received"},
      {plain(&H::HandleAdClosed), "HandleAdClosed event received"},
      {plain(&H::HandleAdLeftApplication), "HandleAdLeftApplication event received"},
      {plain(&H::HandleInterstitialLoaded), "HandleInterstitialLoaded event received"},
      {failure(&H::HandleInterstitialFailedToLoad),
       "HandleInterstitialFailedToLoad event received with message: no fill"},
      {plain(&H::HandleInterstitialOpened), "HandleInterstitialOpened event received"},
      {plain(&H::HandleInterstitialClosed), "HandleInterstitialClosed event received"},
      {plain(&H::HandleInterstitialLeftApplication),
       "HandleInterstitialLeftApplication event received"},
      {plain(&H::HandleNativeExpressAdLoaded), "HandleNativeExpressAdAdLoaded event received"},
      {failure(&H::HandleNativeExpresseAdFailedToLoad),
       "HandleNativeExpressAdFailedToReceiveAd event received with message: no fill"},
      {plain(&H::HandleNativeExpressAdOpened), "HandleNativeExpressAdAdOpened event received"},
      {plain(&H::HandleNativeExpressAdClosed), "HandleNativeExpressAdAdClosed event received"},
      {plain(&H::HandleNativeExpressAdLeftApplication),
       "HandleNativeExpressAdAdLeftApplication event received"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    c.call();
    // The captured text is compared whole, so a handler that logs a second line fails as well.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "info: " + c.line + "\n");
  }
}
