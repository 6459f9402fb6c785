#pragma once
// A full-screen house advertisement with a close button. Load it, ask isLoaded(), show it; once
// shown it needs a new load before it can show again. Main thread only.

#include <string>

#include "platform/ads_sdk/Ad.hpp"

class InterstitialAd : public Ad {
 public:
  // An interstitial for `adUnitId`, not loaded yet.
  InterstitialAd(AdsSdk& sdk, std::string adUnitId);
  // As destroy().
  ~InterstitialAd() override;

  // Loads a creative with `request`; raises onAdLoaded or onAdFailedToLoad later.
  void load(const AdRequest& request);
  // Covers the screen with the loaded ad and raises onAdOpening; the close button raises
  // onAdClosed. Returns false, doing nothing, when not loaded or another full-screen ad is up.
  // The ad stays on screen until closed even if this handle is destroyed meanwhile.
  bool show();
  // Detaches the handle for good: no more loads or events (an ad on screen stays until closed).
  void destroy();
};
