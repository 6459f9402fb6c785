#pragma once
// The game's one advertising object, kept across every scene load: a banner shown only while
// paused, an interstitial at the end of every race and when leaving a race, and rewarded videos
// that unlock the vehicle shown on the car-selection page. The stored "NoAds" = 1 hides banners
// and interstitials but not rewarded videos. Other scripts reach it through Instance().
//
// The advertising SDK delivers every event at its dispatch point at the start of the frame, on
// the main thread, so the handlers may touch the car-selection page and the saved store.

#include <memory>
#include <string>
#include <vector>

#include "platform/ads_sdk/AdEvent.hpp"
#include "platform/ads_sdk/AdRequest.hpp"
#include "platform/ads_sdk/BannerView.hpp"
#include "platform/ads_sdk/InterstitialAd.hpp"
#include "platform/ads_sdk/RewardedVideoAd.hpp"
#include "platform/core/Component.hpp"

class CarSelection;
class SceneObject;

class AdsController : public Script {
 public:
  // The live controller, or null until one has been created.
  static inline AdsController* instance = nullptr;
  static AdsController* Instance() { return instance; }

  // Identifiers given to the advertising service. Filled from content/ads_settings.json when
  // the scene leaves them empty.
  std::string appId, BannerId, InterstitialId, RewardedVideoId;

  // Shows the banner unless "NoAds" is 1.
  void ShowBanner();
  // Hides the banner, whatever "NoAds" holds.
  void HideBanner();
  // Unless "NoAds" is 1: shows the interstitial if it has loaded, then asks for a new one.
  void ShowInterstitial();
  // Replaces the interstitial with a new one and loads it with an empty request.
  void RequestInterstitial();
  // Plays a rewarded video for the car-selection page on `carselection`, or shows that page's
  // "no video yet" notice; either way the next video starts loading.
  void ShowRewardBasedVideo(SceneObject& carselection);

  // ---- Event handlers: the first seven are subscribed to the rewarded video ----
  void HandleRewardBasedVideoLoaded(Ad& sender, const AdEventArgs& args);
  void HandleRewardBasedVideoFailedToLoad(Ad& sender, const AdFailedToLoadEventArgs& args);
  void HandleRewardBasedVideoOpened(Ad& sender, const AdEventArgs& args);
  void HandleRewardBasedVideoStarted(Ad& sender, const AdEventArgs& args);
  // Unlocks the vehicle shown on the car-selection page.
  void HandleRewardBasedVideoRewarded(Ad& sender, const Reward& reward);
  void HandleRewardBasedVideoClosed(Ad& sender, const AdEventArgs& args);
  void HandleRewardBasedVideoLeftApplication(Ad& sender, const AdEventArgs& args);
  void HandleAdLoaded(Ad& sender, const AdEventArgs& args);
  void HandleAdFailedToLoad(Ad& sender, const AdFailedToLoadEventArgs& args);
  void HandleAdOpened(Ad& sender, const AdEventArgs& args);
  void HandleAdClosed(Ad& sender, const AdEventArgs& args);
  void HandleAdLeftApplication(Ad& sender, const AdEventArgs& args);
  void HandleInterstitialLoaded(Ad& sender, const AdEventArgs& args);
  void HandleInterstitialFailedToLoad(Ad& sender, const AdFailedToLoadEventArgs& args);
  void HandleInterstitialOpened(Ad& sender, const AdEventArgs& args);
  void HandleInterstitialClosed(Ad& sender, const AdEventArgs& args);
  void HandleInterstitialLeftApplication(Ad& sender, const AdEventArgs& args);
  void HandleNativeExpressAdLoaded(Ad& sender, const AdEventArgs& args);
  void HandleNativeExpresseAdFailedToLoad(Ad& sender, const AdFailedToLoadEventArgs& args);
  void HandleNativeExpressAdOpened(Ad& sender, const AdEventArgs& args);
  void HandleNativeExpressAdClosed(Ad& sender, const AdEventArgs& args);
  void HandleNativeExpressAdLeftApplication(Ad& sender, const AdEventArgs& args);

  // The car-selection page is going away with its scene: it is no longer rewarded.
  void forgetCarSelection(CarSelection& page);

  // The interstitial requested last, the banner and the rewarded video (null before start).
  InterstitialAd* interstitialAd() const { return interstitial.get(); }
  BannerView* banner() const { return bannerView.get(); }
  RewardedVideoAd* rewardedVideo() const { return rewardBasedVideo; }

  void creationStep() override;
  void startUpStep() override;
  void beforeDestroy() override;

 private:
  void RequestBanner();
  void RequestRewardBasedVideo();
  static AdRequest CreateAdRequest();
  // True when the stored "NoAds" is 1.
  bool noAds();
  // Fills the empty identifiers from the settings file.
  void readSettings();
  void unsubscribe();

  std::unique_ptr<BannerView> bannerView;
  std::unique_ptr<InterstitialAd> interstitial;
  RewardedVideoAd* rewardBasedVideo = nullptr;
  CarSelection* carSelectionScript = nullptr;
  // Handlers subscribed to the rewarded video, removed when the controller goes.
  std::vector<std::function<void()>> unsubscribers;
};
