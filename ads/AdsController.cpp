/*
 * Runs the game's adverts from one controller that outlives scene loads: it fills in missing
 * identifiers, starts the advertising SDK, requests an advert of each kind and shows them on
 * demand. creationStep settles which copy is the live one, and startUpStep relies on that before
 * it touches the SDK. A reward travels indirectly: ShowRewardBasedVideo remembers the
 * car-selection page, a later SDK event reaches HandleRewardBasedVideoRewarded, and that stores
 * the unlock and has the page check the car again. Subscriptions made at start are undone in
 * beforeDestroy.
 */
#include "ads/AdsController.hpp"

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/ads_sdk/AdsModule.hpp"
#include "platform/ads_sdk/AdsSdk.hpp"
#include "platform/core/Assets.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/json_file.hpp"
#include "platform/core/log.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "ui/CarSelection.hpp"

// The initialiser runs for its effect of registering the type. The four identifier names are also
// the keys readSettings looks up in the settings file.
static const bool registered =
    registerType<AdsController>("AdsController", [](TypeBuilder<AdsController>& t) {
      t.field("appId", &AdsController::appId)
          .field("BannerId", &AdsController::BannerId)
          .field("InterstitialId", &AdsController::InterstitialId)
          .field("RewardedVideoId", &AdsController::RewardedVideoId);
      t.operation("ShowBanner", &AdsController::ShowBanner)
          .operation("HideBanner", &AdsController::HideBanner)
          .operation("ShowInterstitial", &AdsController::ShowInterstitial)
          .operation("RequestInterstitial", &AdsController::RequestInterstitial);
      t.staticField("instance", &AdsController::instance);
    });

namespace {

constexpr const char* SettingsFile = "ads_settings.json";

// The advertising events go to the game's log (standard error), so that standard output stays
// for the balancing report and traces.
void log(const std::string& line) {
  logInfo("", line);
}

}  // namespace

void AdsController::creationStep() {
  if (instance && instance != this) {
    // A later scene brought its own copy; the first one stays in charge.
    engine().destroy(sceneObject());
    // Returning here keeps the extra copy from taking over instance and from being kept across
    // loads.
    return;
  }
  instance = this;
  engine().keepAcrossLoads(sceneObject());
}

// Failures are logged and not passed on: an unreadable file, or one that is not an object, leaves
// the identifiers as they were, while one bad field leaves only that field empty and the loop goes
// on.
void AdsController::readSettings() {
  const std::string file = Assets::pathOf(SettingsFile).string();
  nlohmann::json j;
  try {
    j = readJsonFile(file);
  } catch (const ContentError& e) {
    logError({}, std::string(e.what()) + "; the advertising identifiers stay empty");
    return;
  }
  if (!j.is_object()) {
    logError(file, "expected a JSON object of identifiers");
    return;
  }
  // Each pair holds the address of the member, so the loop writes straight into it. If the scene
  // gives only appId, the first pass skips it and the other three come from the file.
  for (auto [name, target] : {std::pair{"appId", &appId}, std::pair{"BannerId", &BannerId},
                              std::pair{"InterstitialId", &InterstitialId},
                              std::pair{"RewardedVideoId", &RewardedVideoId}}) {
    if (!target->empty()) continue;  // The scene's value wins.
    auto it = j.find(name);
    if (it == j.end() || !it->is_string())
      logError(file, std::string("field ") + name + ": expected a text");
    else
      *target = it->get<std::string>();
  }
}

void AdsController::startUpStep() {
  if (instance != this) return;  // A copy on its way out.
  if (appId.empty() || BannerId.empty() || InterstitialId.empty() || RewardedVideoId.empty())
    readSettings();
  AdsSdk& sdk = AdsModule::sdkOf(engine());
  sdk.setPauseOnFullScreenAd(true);
  sdk.initialize(appId);
  rewardBasedVideo = &sdk.rewardedVideo();

  RewardedVideoAd& v = *rewardBasedVideo;
  // Subscribes a member function to one event and queues the matching removal. The handler
  // captures this and the removal refers to the event itself, so the removals must run while both
  // the controller and the rewarded video still exist.
  auto on = [this](auto& event, auto handler) {
    auto id = event.subscribe(
        [this, handler](Ad& sender, const auto& args) { (this->*handler)(sender, args); });
    unsubscribers.push_back([&event, id] { event.unsubscribe(id); });
  };
  // The handlers are attached before the first video is requested, so that they are in place for
  // its events.
  on(v.onAdLoaded, &AdsController::HandleRewardBasedVideoLoaded);
  on(v.onAdFailedToLoad, &AdsController::HandleRewardBasedVideoFailedToLoad);
  on(v.onAdOpening, &AdsController::HandleRewardBasedVideoOpened);
  on(v.onAdStarted, &AdsController::HandleRewardBasedVideoStarted);
  on(v.onAdRewarded, &AdsController::HandleRewardBasedVideoRewarded);
  on(v.onAdClosed, &AdsController::HandleRewardBasedVideoClosed);
  on(v.onAdLeavingApplication, &AdsController::HandleRewardBasedVideoLeftApplication);

  // Requested whatever "NoAds" holds; that setting is checked when a banner or interstitial is to
  // be shown.
  RequestInterstitial();
  RequestBanner();
  RequestRewardBasedVideo();
}

// The handlers go first because they call into this object. A surplus copy ends here too, so
// instance is cleared only by the object it points to; otherwise the copy would cut off the live
// controller.
void AdsController::beforeDestroy() {
  unsubscribe();
  if (instance == this) instance = nullptr;
}

void AdsController::unsubscribe() {
  for (auto& u : unsubscribers) u();
  unsubscribers.clear();
}

// Asks the store at each call, so a changed setting counts from the next advert on. Only the value
// 1 turns adverts off.
bool AdsController::noAds() {
  return engine().store().getInt(names::NoAds, names::NoAdsDefault) == 1;
}

void AdsController::ShowBanner() {
  if (!noAds() && bannerView) bannerView->show();
}

void AdsController::HideBanner() {
  if (bannerView) bannerView->hide();
}

void AdsController::ShowInterstitial() {
  if (noAds()) return;
  if (interstitial && interstitial->isLoaded()) interstitial->show();
  RequestInterstitial();
}

void AdsController::RequestInterstitial() {
  // The assignment destroys the previous InterstitialAd, so a pointer got earlier from
  // interstitialAd() must not be kept.
  interstitial = std::make_unique<InterstitialAd>(AdsModule::sdkOf(engine()), InterstitialId);
  interstitial->load(AdRequest{});
}

void AdsController::RequestBanner() {
  bannerView = std::make_unique<BannerView>(AdsModule::sdkOf(engine()), BannerId, AdSize::banner(),
                                            AdPosition::Bottom);
  bannerView->load(AdRequest{});
  // Hidden straight after the load is asked for, so that the banner waits for ShowBanner.
  bannerView->hide();
}

// Does nothing until startUpStep has set the pointer. The same video object is used for every
// load, unlike the interstitial, so the subscriptions made at start stay in force.
void AdsController::RequestRewardBasedVideo() {
  if (rewardBasedVideo) rewardBasedVideo->load(CreateAdRequest(), RewardedVideoId);
}

AdRequest AdsController::CreateAdRequest() {
  return AdRequest::Builder()
      .addTestDevice(AdRequest::TestDeviceSimulator)
      .addTestDevice("0123456789ABCDEF0123456789ABCDEF")
      .addKeyword("game")
      .setGender(Gender::Male)
      .setBirthday(1985, 1, 1)
      .tagForChildDirectedTreatment(false)
      .addExtra("color_bg", "9B30FF")
      .build();
}

// The page is looked up before the video is shown because the reward comes in a later event that
// carries no page. While a page is remembered, the argument is not consulted.
void AdsController::ShowRewardBasedVideo(SceneObject& carselection) {
  // The page remembered is dropped when it is destroyed with its scene (forgetCarSelection).
  if (!carSelectionScript) carSelectionScript = carselection.getComponent<CarSelection>();
  if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
    rewardBasedVideo->show();
    RequestRewardBasedVideo();
  } else {
    RequestRewardBasedVideo();
    if (carSelectionScript) carSelectionScript->startRoutine(carSelectionScript->DelayMessage());
  }
}

// The comparison keeps a page that is going away from clearing a different one. Once cleared, the
// next ShowRewardBasedVideo looks the page up again.
void AdsController::forgetCarSelection(CarSelection& page) {
  if (carSelectionScript == &page) carSelectionScript = nullptr;
}

void AdsController::HandleRewardBasedVideoLoaded(Ad&, const AdEventArgs&) {
  log("HandleRewardBasedVideoLoaded event received");
}

void AdsController::HandleRewardBasedVideoFailedToLoad(Ad&, const AdFailedToLoadEventArgs& args) {
  log("HandleRewardBasedVideoFailedToLoad event received with message: " + args.message);
}

void AdsController::HandleRewardBasedVideoOpened(Ad&, const AdEventArgs&) {
  log("HandleRewardBasedVideoOpened event received");
}

void AdsController::HandleRewardBasedVideoStarted(Ad&, const AdEventArgs&) {
  log("HandleRewardBasedVideoStarted event received");
}

void AdsController::HandleRewardBasedVideoRewarded(Ad&, const Reward& reward) {
  std::ostringstream amount;
  amount << reward.amount;
  log("HandleRewardBasedVideoRewarded event received for " + amount.str() + " " + reward.type);
  // A reward with no page to pay (it was left meanwhile) unlocks nothing.
  if (!carSelectionScript) return;
  // The car is read when the reward arrives, not when the video was asked for. The reward's amount
  // and type are only logged.
  int i = carSelectionScript->Current_Car();
  engine().store().setInt(names::unlockCar(i), 1);
  carSelectionScript->Check_Car_Status(carSelectionScript->Current_Car());
}

void AdsController::HandleRewardBasedVideoClosed(Ad&, const AdEventArgs&) {
  log("HandleRewardBasedVideoClosed event received");
}

void AdsController::HandleRewardBasedVideoLeftApplication(Ad&, const AdEventArgs&) {
  log("HandleRewardBasedVideoLeftApplication event received");
}

void AdsController::HandleAdLoaded(Ad&, const AdEventArgs&) {
  log("HandleAdLoaded event received");
}

void AdsController::HandleAdFailedToLoad(Ad&, const AdFailedToLoadEventArgs& args) {
  log("HandleFailedToReceiveAd event received with message: " + args.message);
}

void AdsController::HandleAdOpened(Ad&, const AdEventArgs&) {
  log("HandleAdOpened event received");
}

void AdsController::HandleAdClosed(Ad&, const AdEventArgs&) {
  log("HandleAdClosed event received");
}

void AdsController::HandleAdLeftApplication(Ad&, const AdEventArgs&) {
  log("HandleAdLeftApplication event received");
}

void AdsController::HandleInterstitialLoaded(Ad&, const AdEventArgs&) {
  log("HandleInterstitialLoaded event received");
}

void AdsController::HandleInterstitialFailedToLoad(Ad&, const AdFailedToLoadEventArgs& args) {
  log("HandleInterstitialFailedToLoad event received with message: " + args.message);
}

void AdsController::HandleInterstitialOpened(Ad&, const AdEventArgs&) {
  log("HandleInterstitialOpened event received");
}

void AdsController::HandleInterstitialClosed(Ad&, const AdEventArgs&) {
  log("HandleInterstitialClosed event received");
}

void AdsController::HandleInterstitialLeftApplication(Ad&, const AdEventArgs&) {
  log("HandleInterstitialLeftApplication event received");
}

// The logged name doubles the "Ad", as in the opened, closed and left-application handlers below,
// so searching the log for the method name does not find it.
void AdsController::HandleNativeExpressAdLoaded(Ad&, const AdEventArgs&) {
  log("HandleNativeExpressAdAdLoaded event received");
}

void AdsController::HandleNativeExpresseAdFailedToLoad(Ad&, const AdFailedToLoadEventArgs& args) {
  log("HandleNativeExpressAdFailedToReceiveAd event received with message: " + args.message);
}

void AdsController::HandleNativeExpressAdOpened(Ad&, const AdEventArgs&) {
  log("HandleNativeExpressAdAdOpened event received");
}

void AdsController::HandleNativeExpressAdClosed(Ad&, const AdEventArgs&) {
  log("HandleNativeExpressAdAdClosed event received");
}

void AdsController::HandleNativeExpressAdLeftApplication(Ad&, const AdEventArgs&) {
  log("HandleNativeExpressAdAdLeftApplication event received");
}
