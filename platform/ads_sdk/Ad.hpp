#pragma once
// What banners, interstitials and the rewarded video have in common: an ad unit id, a load
// state, and the events every kind raises. Every method is for the main thread. A handle made
// for an AdsSdk stays usable after that SDK is gone, but then does nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads_sdk/AdEvent.hpp"
#include "platform/ads_sdk/AdRequest.hpp"

class AdsSdk;

enum class AdFormat { Banner, Interstitial, RewardedVideo };

// "banner", "interstitial" or "rewarded video", for logs.
const char* adFormatName(AdFormat format);

class Ad {
 public:
  // Leaves the SDK: its events are no longer delivered, a full-screen ad it showed stays up.
  virtual ~Ad();
  // A handle stands for one ad; it is never copied.
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;

  // Which kind of ad this is.
  AdFormat format() const { return format_; }
  // The ad unit id this ad loads for (the rewarded video: that of its latest load).
  const std::string& adUnitId() const { return adUnitId_; }
  // True once the latest load has succeeded and the ad has not been shown since; a full-screen
  // ad that answers true shows, unless another full-screen ad is already up.
  bool isLoaded() const { return state_ == LoadState::Loaded; }
  // True from a load call until its result has been delivered.
  bool isLoading() const { return state_ == LoadState::Loading; }
  // The request of the latest load (empty before the first).
  const AdRequest& request() const { return request_; }

  AdEvent<AdEventArgs> onAdLoaded;                    // The latest load succeeded.
  AdEvent<AdFailedToLoadEventArgs> onAdFailedToLoad;  // The latest load failed; message says why.
  AdEvent<AdEventArgs> onAdOpening;                   // The ad is opening over the game.
  AdEvent<AdEventArgs> onAdClosed;                    // The ad has closed; the game is back.
  AdEvent<AdEventArgs> onAdLeavingApplication;        // The player tapped through the ad.

 protected:
  // Joins `sdk` as an ad of `format` for `adUnitId`, not loaded.
  Ad(AdsSdk& sdk, AdFormat format, std::string adUnitId);
  // Starts a load with `request`; the result arrives as onAdLoaded or onAdFailedToLoad. A load
  // asked for while another is under way replaces it: only the newer one reports.
  void startLoad(const AdRequest& request);
  // Detaches the ad from its SDK for good: it stops drawing, loading and raising events.
  void release();
  // The SDK, or null once released or once the SDK is gone.
  AdsSdk* sdk() const { return sdk_; }
  // Changes the ad unit id that later loads use.
  void setAdUnitId(std::string id) { adUnitId_ = std::move(id); }

 private:
  friend class AdsSdk;
  enum class LoadState { Idle, Loading, Loaded, Failed };

  AdsSdk* sdk_;
  AdFormat format_;
  std::string adUnitId_;
  AdRequest request_;
  LoadState state_ = LoadState::Idle;
  uint64_t id_ = 0;              // The SDK's number for this ad; load results name it.
  uint64_t loadGeneration_ = 0;  // Grows with every load, so a replaced load's result is dropped.
  // Expires when the ad is destroyed; event delivery stops at once when a handler destroys it.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};
