#pragma once
// The game's one advertising object, kept across every scene load: a banner shown only while
// paused, an interstitial at the end of every race and when leaving a race, and rewarded
// videos that unlock the vehicle shown on the car-selection page. The stored "NoAds" = 1 hides
// banners and interstitials but not rewarded videos. Other scripts reach it through Instance().

#include <string>

#include "platform/Component.hpp"

class CarSelection;
class GameObject;

class AdsController : public Script {
 public:
  // The live controller, or null until one has been created.
  static inline AdsController* instance = nullptr;
  static AdsController* Instance() { return instance; }
  static void resetStatics() { instance = nullptr; }

  // Identifiers given to the advertising service; read from content/ads_settings.json unless
  // the scene sets them.
  std::string appId, BannerId, InterstitialId, RewardedVideoId;

  void ShowBanner();
  void HideBanner();
  void ShowInterstitial();
  void RequestInterstitial();
  // Plays a rewarded video for the car-selection page on `carselection`, or shows its notice.
  void ShowRewardBasedVideo(GameObject& carselection);

  // The car-selection page is going away with its scene.
  void forgetCarSelection(CarSelection& page);

  void awake() override;
  void onDestroy() override;

 private:
  CarSelection* carSelectionScript = nullptr;
};
