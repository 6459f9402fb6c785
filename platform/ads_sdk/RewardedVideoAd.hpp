#pragma once
// The SDK's single rewarded video (AdsSdk::rewardedVideo). Showing it plays a countdown of
// VideoSeconds of real time with a skip button. Watched to the end it raises onAdRewarded, then
// onAdClosed; skipped, only onAdClosed. Main thread only.

#include <string>

#include "platform/ads_sdk/Ad.hpp"

class RewardedVideoAd : public Ad {
 public:
  // Length of a video in unscaled seconds; the reward needs all of it.
  static constexpr double VideoSeconds = 5.0;

  // Loads a video for `adUnitId` with `request`; raises onAdLoaded or onAdFailedToLoad later.
  void load(const AdRequest& request, const std::string& adUnitId);
  // Plays the loaded video over the game and raises onAdOpening, then onAdStarted. Returns
  // false, doing nothing, when not loaded or another full-screen ad is up. A new load may be
  // asked for while it plays.
  bool show();

  AdEvent<AdEventArgs> onAdStarted;  // The video has started playing.
  AdEvent<Reward> onAdRewarded;      // The video played to its end; pay the player.

 private:
  friend class AdsSdk;
  explicit RewardedVideoAd(AdsSdk& sdk);
};
