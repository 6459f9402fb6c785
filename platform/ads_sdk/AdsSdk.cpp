/*
 * Runs the simulated ad server and the full-screen and banner ads on the engine's unscaled clock.
 * A load becomes a job in a list sorted by due time; advance() has the worker finish the due ones,
 * which post their outcomes to the same queue that raise() uses, and then drains it on the main
 * thread. Jobs and events carry an ad's number instead of a pointer, so they may outlive the ad.
 * The job list, worker clock, ticks and random generator are shared under workerMutex_; handles,
 * settings and the pause belong to the main thread.
 */
#include "platform/ads_sdk/AdsSdk.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/core/log.hpp"
#include "platform/gui/block_text.hpp"

namespace {

// The full-screen ads' backdrop when the request names no "color_bg".
constexpr math::Color DefaultBackdrop{0.16f, 0.05f, 0.3f, 1};

// Clock times this close count as reached, so frame times that add up to 4.9999999 s over five
// seconds still finish a 5 s video or a 5 s load in that frame.
constexpr double ClockTolerance = 1e-6;

void drawBlockLine(DrawList2D& list, const std::string& text, math::Rect box, math::Color color) {
  drawBlockTextFitted(list, text, box, color);
}

}  // namespace

AdsSdk::AdsSdk(Time& time, AdsSettings settings)
    : time_(time), settings_(std::move(settings)), textDrawer_(drawBlockLine) {
  // Needs no lock, since the worker thread starts only further down.
  random_.seed(settings_.seed);
  rewardedVideo_.reset(new RewardedVideoAd(*this));
#ifndef __EMSCRIPTEN__
  worker_ = std::thread(&AdsSdk::workerLoop, this);
#endif
}

AdsSdk::~AdsSdk() {
  {
    // Setting the flag under the mutex keeps the worker from missing it between testing its wait
    // condition and going to sleep.
    std::lock_guard lock(workerMutex_);
    stopping_ = true;
  }
  workerWake_.notify_one();
  // In the browser no thread was started, so there is nothing to join.
  if (worker_.joinable()) worker_.join();
  if (pauseHeld_) time_.timeScale = restoreTimeScale_;
  // Handles may outlive the SDK, so each loses its pointer to it here.
  for (auto& [id, ad] : ads_) ad->sdk_ = nullptr;
  ads_.clear();
}

void AdsSdk::initialize(const std::string& applicationId) {
  if (applicationId.empty()) {
    logWarning("ads", "initialize needs an application id; ads will not load");
    return;
  }
  applicationId_ = applicationId;
}

void AdsSdk::configure(const AdsSettings& settings) {
  // Reseeds only on a changed seed, so altering another setting does not restart the sequence of
  // outcomes. The worker draws from the same generator, hence the lock.
  if (settings.seed != settings_.seed) {
    std::lock_guard lock(workerMutex_);
    random_.seed(settings.seed);
  }
  settings_ = settings;
}

std::string AdsSdk::configure(std::string_view name, std::string_view value) {
  // Works on a copy, so a rejected value leaves the live settings untouched.
  AdsSettings changed = settings_;
  std::string error = changed.set(name, value);
  if (error.empty()) configure(changed);
  return error;
}

void AdsSdk::setTextDrawer(AdTextDrawer drawer) {
  textDrawer_ = drawer ? std::move(drawer) : AdTextDrawer(drawBlockLine);
}

// ---- Handles ----

void AdsSdk::attach(Ad& ad) {
  // Numbers are never reused, so a job or event left over from a destroyed ad cannot reach a later
  // one.
  ad.id_ = nextAdId_++;
  ads_[ad.id_] = &ad;
}

void AdsSdk::detach(Ad& ad) {
  ads_.erase(ad.id_);
}

Ad* AdsSdk::find(uint64_t adId) const {
  auto it = ads_.find(adId);
  return it == ads_.end() ? nullptr : it->second;
}

void AdsSdk::requestLoad(Ad& ad) {
  ad.state_ = Ad::LoadState::Loading;
  // Makes any load still under way stale: if generation 1 finishes after generation 2 was
  // requested, deliverLoad drops it.
  ++ad.loadGeneration_;
  LoadJob job;
  job.adId = ad.id_;
  job.generation = ad.loadGeneration_;
  job.dueAt = time_.realTime + settings_.loadSeconds;
  // The job carries its own copy of the rate, so a later configure does not affect it and the
  // worker never reads settings_.
  job.failRate = settings_.failRate;
  job.adUnitId = ad.adUnitId();
  if (!initialized()) {
    job.failure = "the ads SDK is not initialised: call AdsSdk::initialize with the application id";
  } else if (job.adUnitId.empty()) {
    job.failure = std::string("no ad unit id given for the ") + adFormatName(ad.format());
  }
  // Loads that cannot succeed report at once, as a real SDK rejects them without the network.
  if (!job.failure.empty()) job.dueAt = time_.realTime;

  std::lock_guard lock(workerMutex_);
  job.order = nextJobOrder_++;
  // upper_bound inserts after equal due times: with jobs due at 3, 5 and 5, a new 5 goes last and
  // a new 4 goes second.
  auto at = std::upper_bound(jobs_.begin(), jobs_.end(), job.dueAt,
                             [](double due, const LoadJob& j) { return due < j.dueAt; });
  jobs_.insert(at, std::move(job));
}

// ---- Events ----

template <class Args, class Select>
void AdsSdk::raise(uint64_t adId, Select select, Args args) {
  // Looks the ad up at delivery, not now, so an event whose ad has gone by then is dropped.
  events_.post([this, adId, select, args = std::move(args)] {
    if (Ad* ad = find(adId)) select(*ad).fire(*ad, args, ad->alive_);
  });
}

namespace {

AdEvent<AdEventArgs>& opening(Ad& ad) {
  return ad.onAdOpening;
}
AdEvent<AdEventArgs>& closed(Ad& ad) {
  return ad.onAdClosed;
}
AdEvent<AdEventArgs>& leaving(Ad& ad) {
  return ad.onAdLeavingApplication;
}
// The cast holds only for a rewarded video; callers check the format before raising this event or
// the rewarded one.
AdEvent<AdEventArgs>& started(Ad& ad) {
  return static_cast<RewardedVideoAd&>(ad).onAdStarted;
}
AdEvent<Reward>& rewarded(Ad& ad) {
  return static_cast<RewardedVideoAd&>(ad).onAdRewarded;
}

}  // namespace

void AdsSdk::deliverLoad(uint64_t adId, uint64_t generation, const std::string& failure) {
  Ad* ad = find(adId);
  if (!ad || ad->loadGeneration_ != generation) return;  // Destroyed, or a newer load replaced it.
  // Taken before any handler runs, because a handler may destroy the ad. For the same reason the
  // state is set before firing and the ad is not touched afterwards.
  const std::weak_ptr<void> alive = ad->alive_;
  if (failure.empty()) {
    ad->state_ = Ad::LoadState::Loaded;
    ad->onAdLoaded.fire(*ad, {}, alive);
  } else {
    ad->state_ = Ad::LoadState::Failed;
    ad->onAdFailedToLoad.fire(*ad, {failure}, alive);
  }
}

// ---- Worker ----

void AdsSdk::workerLoop() {
  std::unique_lock lock(workerMutex_);
  for (;;) {
    // Waiting releases the mutex; the condition ignores wake-ups that bring no new tick.
    workerWake_.wait(lock, [this] { return stopping_ || handledTick_ != clockTick_; });
    if (stopping_) return;
    const uint64_t tick = clockTick_;
    finishDueLoads();
    handledTick_ = tick;
    workerDone_.notify_all();
  }
}

void AdsSdk::finishDueLoads() {
  // The list is sorted by due time, so the first job that is not due ends the search.
  while (!jobs_.empty() && jobs_.front().dueAt <= workerClock_ + ClockTolerance) {
    LoadJob job = std::move(jobs_.front());
    jobs_.erase(jobs_.begin());
    finishLoad(job);
  }
}

void AdsSdk::finishLoad(const LoadJob& job) {
  std::string failure = job.failure;
  if (failure.empty()) {
    // A 53-bit draw in [0, 1): the same on every platform for the same seed.
    const double draw = static_cast<double>(random_() >> 11) * 0x1.0p-53;
    // The draw is below 1 and may be 0, so rate 0 never fails, rate 1 always does, and 0.25 fails
    // draws under 0.25. Jobs with a preset failure take no draw and leave the sequence as it was.
    if (draw < job.failRate) {
      char rate[32];
      std::snprintf(rate, sizeof rate, "%g", job.failRate);
      failure = "No fill: no house ad for ad unit '" + job.adUnitId +
                "' this time (simulated fail rate " + rate + ")";
    }
  }
  events_.post([this, id = job.adId, generation = job.generation, failure = std::move(failure)] {
    deliverLoad(id, generation, failure);
  });
}

void AdsSdk::advanceWorker(double now) {
  std::unique_lock lock(workerMutex_);
  // The worker's clock never runs backwards, even if `now` does.
  workerClock_ = std::max(workerClock_, now);
  // The worker would find nothing due: spare the frame its two thread switches.
  if (jobs_.empty() || jobs_.front().dueAt > workerClock_ + ClockTolerance) return;
#ifdef __EMSCRIPTEN__
  // No threads in the browser: the loads due by now finish here, a timer checked every frame.
  finishDueLoads();
#else
  const uint64_t tick = ++clockTick_;
  workerWake_.notify_one();
  // Releases the mutex so the worker can run, and returns once it has handled this tick; the
  // outcomes are then queued before advance() drains.
  workerDone_.wait(lock, [&] { return handledTick_ >= tick; });
#endif
}

// ---- Full-screen ads ----

bool AdsSdk::openFullScreen(Ad& ad) {
  if (fullScreen_) return false;
  const auto backdrop = ad.request().extra("color_bg");
  const auto parsed = backdrop ? house_ads::parseHexColor(*backdrop) : std::nullopt;
  // A missing or unparsable colour falls back to the default backdrop.
  fullScreen_ = FullScreen{ad.format(), ad.id_, time_.realTime, parsed.value_or(DefaultBackdrop)};
  ad.state_ = Ad::LoadState::Idle;  // A shown ad is used up; it needs a new load.
  if (pauseOnFullScreenAd_) {
    restoreTimeScale_ = time_.timeScale;
    time_.timeScale = 0;
    pauseHeld_ = true;
  }
  // Only queued, so handlers run at a later drain and not inside the call that shows the ad.
  raise(ad.id_, opening, AdEventArgs{});
  if (ad.format() == AdFormat::RewardedVideo) raise(ad.id_, started, AdEventArgs{});
  return true;
}

void AdsSdk::closeFullScreen() {
  holdPause();  // A time scale the game set this frame is the one to give back.
  if (pauseHeld_) {
    time_.timeScale = restoreTimeScale_;
    pauseHeld_ = false;
  }
  fullScreen_.reset();
}

void AdsSdk::holdPause() {
  // With the scale at 0 there is nothing new to save. If the game sets 0.5 during the ad, 0.5
  // becomes the scale to give back and time stops again.
  if (!pauseHeld_ || time_.timeScale == 0) return;
  restoreTimeScale_ = time_.timeScale;
  time_.timeScale = 0;
}

std::optional<AdFormat> AdsSdk::fullScreenFormat() const {
  if (!fullScreen_) return std::nullopt;
  return fullScreen_->format;
}

math::Rect AdsSdk::fullScreenButtonRect(math::Vec2 screenSize) const {
  if (!fullScreen_) return {};
  return fullScreen_->format == AdFormat::RewardedVideo ? house_ads::skipButtonRect(screenSize)
                                                        : house_ads::closeButtonRect(screenSize);
}

double AdsSdk::rewardedSecondsLeft() const {
  if (!fullScreen_ || fullScreen_->format != AdFormat::RewardedVideo) return 0;
  const double left = RewardedVideoAd::VideoSeconds - (time_.realTime - fullScreen_->openedAt);
  // Snaps a tiny or negative remainder to exactly 0, which advance() compares against.
  return left <= ClockTolerance ? 0 : left;
}

// ---- Frame ----

void AdsSdk::advance() {
  // Comes first, so loads due now queue their events ahead of the video's reward and closing.
  advanceWorker(time_.realTime);
  if (fullScreen_ && fullScreen_->format == AdFormat::RewardedVideo && rewardedSecondsLeft() == 0) {
    // Copied because closeFullScreen clears the record. The reward is queued before the closing,
    // so handlers learn of it first.
    const uint64_t id = fullScreen_->adId;
    raise(id, rewarded, Reward{settings_.rewardType, settings_.rewardAmount});
    raise(id, closed, AdEventArgs{});
    closeFullScreen();
  }
  events_.drain();
  // Handlers run by the drain may have changed the time scale.
  holdPause();
}

void AdsSdk::draw(DrawList2D& list, math::Vec2 screenSize) const {
  for (const auto& [id, ad] : ads_) {
    if (ad->format() != AdFormat::Banner) continue;
    const auto& banner = static_cast<const BannerView&>(*ad);
    if (banner.onScreen())
      house_ads::drawBanner(
          list, house_ads::bannerRect(banner.size(), banner.position(), screenSize), textDrawer_);
  }
  if (!fullScreen_) return;
  if (fullScreen_->format == AdFormat::RewardedVideo) {
    house_ads::drawRewardedVideo(list, screenSize, fullScreen_->backdrop,
                                 time_.realTime - fullScreen_->openedAt,
                                 RewardedVideoAd::VideoSeconds, textDrawer_);
  } else {
    house_ads::drawInterstitial(list, screenSize, fullScreen_->backdrop, textDrawer_);
  }
}

bool AdsSdk::press(math::Vec2 point, math::Vec2 screenSize) {
  if (fullScreen_) {
    const uint64_t id = fullScreen_->adId;
    if (fullScreenButtonRect(screenSize).contains(point)) {
      // Skipping a rewarded video raises only the closed event; the reward comes solely from
      // advance(), when the video has run its length.
      raise(id, closed, AdEventArgs{});
      closeFullScreen();
    } else {
      raise(id, leaving, AdEventArgs{});
    }
    return true;
  }
  // The newest banner draws on top, so it is hit first.
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it) {
    if (it->second->format() != AdFormat::Banner) continue;
    const auto& banner = static_cast<const BannerView&>(*it->second);
    if (!banner.onScreen() ||
        !house_ads::bannerRect(banner.size(), banner.position(), screenSize).contains(point))
      continue;
    // A tap-through opens the advertiser's page; there is no browser here, so the visit ends at
    // once and the player is straight back in the game.
    raise(it->first, opening, AdEventArgs{});
    raise(it->first, leaving, AdEventArgs{});
    raise(it->first, closed, AdEventArgs{});
    return true;
  }
  return false;
}
