/*
 * Runs the rewarded video, whose ad unit comes with each load and is stored before that load
 * starts.
 */
#include "platform/ads_sdk/RewardedVideoAd.hpp"

#include "platform/ads_sdk/AdsSdk.hpp"

RewardedVideoAd::RewardedVideoAd(AdsSdk& sdk) : Ad(sdk, AdFormat::RewardedVideo, "") {}

void RewardedVideoAd::load(const AdRequest& request, const std::string& adUnitId) {
  setAdUnitId(adUnitId);
  startLoad(request);
}

bool RewardedVideoAd::show() {
  return sdk() && isLoaded() && sdk()->openFullScreen(*this);
}
