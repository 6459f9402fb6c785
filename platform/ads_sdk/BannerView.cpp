/*
 * Keeps visibility as a flag separate from loading, so show and hide leave the creative alone;
 * destroy clears the flag and releases the base ad.
 */
#include "platform/ads_sdk/BannerView.hpp"

BannerView::BannerView(AdsSdk& sdk, std::string adUnitId, AdSize size, AdPosition position)
    : Ad(sdk, AdFormat::Banner, std::move(adUnitId)), size_(size), position_(position) {}

BannerView::~BannerView() = default;

void BannerView::load(const AdRequest& request) {
  startLoad(request);
}

void BannerView::show() {
  visible_ = true;
}

void BannerView::hide() {
  visible_ = false;
}

void BannerView::destroy() {
  visible_ = false;
  release();
}
