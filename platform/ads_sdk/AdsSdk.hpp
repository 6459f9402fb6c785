#pragma once
// platform/ads_sdk: the local advertising stand-in. It offers the SDK (this header), its three
// kinds of ad (BannerView, InterstitialAd, RewardedVideoAd) with their requests and events, its
// settings (AdsSettings), its drawing (house_ads) and its place in the engine (AdsModule). It
// never uses the network and shows only its own house ads.
//
// The game's stand-in for a mobile advertising SDK. It serves its own house ads instead of
// network ones: a load takes the configured time and fails at the configured rate (AdsSettings),
// banners draw at a screen edge, interstitials and the rewarded video cover the screen.
//
// Threads. The game calls every method on the main thread. A worker thread plays the ad server:
// it decides each load's outcome when its time comes and posts the result to a queue; advance()
// drains that queue on the main thread. In the browser, which has no threads, advance() finishes
// the due loads itself, as main-thread timers, with the same outcomes in the same frames. So every
// event handler runs on the main thread, at one point of the frame, in the order the events were
// raised; handlers may touch the scene and the saved store. Events raised by show and by presses
// (opening, started, closed, ...) go through the same queue, so "loaded" always comes before the
// "opening" of the same ad.
//
// Time. The SDK's clock is the engine's unscaled time: loads and the video countdown go on while
// the game is paused. advance() waits for the worker to finish the loads due by the new time
// before it drains, so a headless run with a fixed frame time sees each event in the same frame
// on every run.
//
// AdsModule runs an AdsSdk inside the engine; tests may drive one directly.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads_sdk/AdsSettings.hpp"
#include "platform/ads_sdk/BannerView.hpp"
#include "platform/ads_sdk/InterstitialAd.hpp"
#include "platform/ads_sdk/RewardedVideoAd.hpp"
#include "platform/ads_sdk/house_ads.hpp"
#include "platform/core/MainThreadQueue.hpp"
#include "platform/core/Time.hpp"
#include "platform/math/math.hpp"
#include "platform/render/DrawList2D.hpp"

class AdsSdk {
 public:
  // An SDK whose clock is `time.realTime` and which pauses the game through
  // `time.timeScale`; `time` must outlive it. Starts the worker thread.
  explicit AdsSdk(Time& time, AdsSettings settings = {});
  // Stops the worker; a pause it holds is given back; handles the game still holds go inert.
  ~AdsSdk();
  // One SDK per engine; never copied.
  AdsSdk(const AdsSdk&) = delete;
  AdsSdk& operator=(const AdsSdk&) = delete;

  // ---- Set-up ----
  // Starts the SDK for application `applicationId`; loads fail until this is called. An empty id
  // prints one error line and leaves the SDK uninitialised.
  void initialize(const std::string& applicationId);
  // True once initialize has been given an application id.
  bool initialized() const { return !applicationId_.empty(); }
  // The application id given to initialize ("" before).
  const std::string& applicationId() const { return applicationId_; }
  // When true (default false), game time stands still (time scale 0) while an interstitial or
  // the rewarded video covers the screen, and the game's own time scale comes back after.
  void setPauseOnFullScreenAd(bool pause) { pauseOnFullScreenAd_ = pause; }
  // The pause option.
  bool pauseOnFullScreenAd() const { return pauseOnFullScreenAd_; }
  // Replaces the settings; loads asked for from now on use them. A new seed restarts the
  // generator that decides which loads fail.
  void configure(const AdsSettings& settings);
  // Sets one setting by its command-line name (see AdsSettings::set); returns "" or an error
  // line, leaving the settings unchanged on error.
  std::string configure(std::string_view name, std::string_view value);
  // The settings in use.
  const AdsSettings& settings() const { return settings_; }
  // Replaces how the house ads draw their lines of text (block letters by default), so a real
  // font can take over; null restores the default.
  void setTextDrawer(AdTextDrawer drawer);

  // ---- Ads ----
  // The single rewarded video; the same object for the SDK's whole life.
  RewardedVideoAd& rewardedVideo() { return *rewardedVideo_; }

  // ---- Frame (AdsModule calls these once per frame; tests call them directly) ----
  // Brings the SDK up to time.realTime: the worker finishes the loads due by then, a
  // rewarded video that has played its length pays out and closes, then every waiting event
  // runs its handlers, in order.
  void advance();
  // While a full-screen ad holds the pause: a time scale the game has set since is kept as the
  // one to give back on closing, and the scale goes back to 0. Call after each phase of the
  // frame that may run game code.
  void holdPause();
  // Appends the visible banners, then the full-screen ad on top, for a screen of `screenSize`
  // pixels.
  void draw(DrawList2D& list, math::Vec2 screenSize) const;
  // A press at `point` (pixels from the top-left corner). While a full-screen ad is up it takes
  // every press: its close or skip button closes it, anywhere else is a tap-through. Otherwise a
  // press on a banner on screen is a tap-through. Returns true when an ad took the press.
  bool press(math::Vec2 point, math::Vec2 screenSize);

  // ---- State ----
  // True while an interstitial or the rewarded video covers the screen.
  bool fullScreenAdShowing() const { return fullScreen_.has_value(); }
  // Kind of the full-screen ad up now; nullopt when none.
  std::optional<AdFormat> fullScreenFormat() const;
  // The close (interstitial) or skip (rewarded video) button of the full-screen ad up now, in
  // pixels; an empty rectangle when none is up.
  math::Rect fullScreenButtonRect(math::Vec2 screenSize) const;
  // Unscaled seconds the rewarded video on screen has left; 0 when none is playing.
  double rewardedSecondsLeft() const;
  // Events raised and not yet delivered (delivered by the next advance()).
  size_t pendingEvents() const { return events_.size(); }

 private:
  friend class Ad;
  friend class InterstitialAd;
  friend class RewardedVideoAd;

  struct LoadJob {
    uint64_t adId = 0, generation = 0;
    double dueAt = 0;    // SDK clock time at which the worker finishes it.
    uint64_t order = 0;  // Ties between equal due times keep the order of the load calls.
    double failRate = 0;
    std::string adUnitId;
    std::string failure;  // Set for loads that cannot succeed at all (no application id).
  };
  struct FullScreen {
    AdFormat format;
    uint64_t adId;
    double openedAt;  // SDK clock at show().
    math::Color backdrop;
  };

  // Handles join and leave the SDK.
  void attach(Ad& ad);
  void detach(Ad& ad);
  Ad* find(uint64_t adId) const;
  // A load of `ad` with its current request and generation.
  void requestLoad(Ad& ad);
  // Opens `ad` full screen; false when another one is up.
  bool openFullScreen(Ad& ad);
  void closeFullScreen();
  // Queues one event of the ad numbered `adId`; `select` picks the event on the ad.
  template <class Args, class Select>
  void raise(uint64_t adId, Select select, Args args);
  // The worker's side.
  void workerLoop();
  // Finishes every queued load due by workerClock_; workerMutex_ held.
  void finishDueLoads();
  void finishLoad(const LoadJob& job);
  void deliverLoad(uint64_t adId, uint64_t generation, const std::string& failure);
  // Lets the worker finish every load due by `now` and waits until it has.
  void advanceWorker(double now);

  Time& time_;
  AdsSettings settings_;
  std::string applicationId_;
  bool pauseOnFullScreenAd_ = false;
  bool pauseHeld_ = false;
  float restoreTimeScale_ = 1;
  AdTextDrawer textDrawer_;
  std::map<uint64_t, Ad*> ads_;  // Live handles by number; numbers grow, so this is creation order.
  uint64_t nextAdId_ = 1;
  std::optional<FullScreen> fullScreen_;
  MainThreadQueue events_;
  std::unique_ptr<RewardedVideoAd> rewardedVideo_;

  // Shared with the worker, under workerMutex_.
  std::mutex workerMutex_;
  std::condition_variable workerWake_, workerDone_;
  std::vector<LoadJob> jobs_;
  uint64_t nextJobOrder_ = 0;
  double workerClock_ = 0;
  uint64_t clockTick_ = 0, handledTick_ = 0;
  bool stopping_ = false;
  std::mt19937_64 random_;
  std::thread worker_;  // Last, so it starts once everything above exists.
};
