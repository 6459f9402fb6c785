/*
 * Ties an ad to its SDK from construction to release; a null sdk_ marks it as detached and turns
 * later calls into no-ops.
 */
#include "platform/ads_sdk/Ad.hpp"

#include "platform/ads_sdk/AdsSdk.hpp"

const char* adFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::RewardedVideo:
      return "rewarded video";
  }
  return "ad";
}

Ad::Ad(AdsSdk& sdk, AdFormat format, std::string adUnitId)
    : sdk_(&sdk), format_(format), adUnitId_(std::move(adUnitId)) {
  sdk.attach(*this);
}

Ad::~Ad() {
  release();
}

void Ad::startLoad(const AdRequest& request) {
  if (!sdk_) return;
  // Stored first, since requestLoad is handed only the ad.
  request_ = request;
  sdk_->requestLoad(*this);
}

void Ad::release() {
  if (!sdk_) return;
  sdk_->detach(*this);
  sdk_ = nullptr;
  state_ = LoadState::Idle;
}
