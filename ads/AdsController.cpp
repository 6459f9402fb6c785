#include "ads/AdsController.hpp"

#include "platform/Engine.hpp"
#include "platform/TypeRegistry.hpp"
#include "ui/CarSelection.hpp"

static const bool registered =
    registerType<AdsController>("AdsController", [](TypeBuilder<AdsController>& t) {
      t.field("appId", &AdsController::appId)
          .field("BannerId", &AdsController::BannerId)
          .field("InterstitialId", &AdsController::InterstitialId)
          .field("RewardedVideoId", &AdsController::RewardedVideoId);
      t.resetStatics(&AdsController::resetStatics);
    });

void AdsController::awake() {
  if (instance && instance != this) {
    // A later scene brought its own copy; the first one stays in charge.
    engine().destroy(gameObject());
    return;
  }
  instance = this;
  engine().keepAcrossLoads(gameObject());
}

void AdsController::onDestroy() {
  if (instance == this) instance = nullptr;
}

void AdsController::forgetCarSelection(CarSelection& page) {
  if (carSelectionScript == &page) carSelectionScript = nullptr;
}

void AdsController::ShowBanner() {}
void AdsController::HideBanner() {}
void AdsController::ShowInterstitial() {}
void AdsController::RequestInterstitial() {}
void AdsController::ShowRewardBasedVideo(GameObject&) {}
