/*
 * Passes loading to the base ad, and opens full screen only while an SDK is attached, a creative
 * is loaded and the SDK agrees.
 */
#include "platform/ads_sdk/InterstitialAd.hpp"

#include "platform/ads_sdk/AdsSdk.hpp"

InterstitialAd::InterstitialAd(AdsSdk& sdk, std::string adUnitId)
    : Ad(sdk, AdFormat::Interstitial, std::move(adUnitId)) {}

InterstitialAd::~InterstitialAd() = default;

void InterstitialAd::load(const AdRequest& request) {
  startLoad(request);
}

bool InterstitialAd::show() {
  return sdk() && isLoaded() && sdk()->openFullScreen(*this);
}

void InterstitialAd::destroy() {
  release();
}
