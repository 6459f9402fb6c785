#pragma once
// A banner: a strip at the top or bottom of the screen showing a house ad once loaded. Shown
// from creation; show() and hide() work before, during and after its load. Main thread only.

#include <string>

#include "platform/ads_sdk/Ad.hpp"
#include "platform/ads_sdk/AdSize.hpp"

class BannerView : public Ad {
 public:
  // A banner for `adUnitId` of `size` dp at `position`, visible but empty until it loads.
  BannerView(AdsSdk& sdk, std::string adUnitId, AdSize size, AdPosition position);
  // Takes the banner off the screen for good.
  ~BannerView() override;

  // Loads a banner creative with `request`; raises onAdLoaded or onAdFailedToLoad later.
  void load(const AdRequest& request);
  // Makes the banner visible (it draws once loaded).
  void show();
  // Hides the banner; it keeps its loaded creative.
  void hide();
  // Removes the banner for good; later calls do nothing.
  void destroy();

  // True between show() and hide() (true after creation), false once destroyed.
  bool visible() const { return visible_ && sdk(); }
  // True when it is visible and loaded, so it is on the screen.
  bool onScreen() const { return visible() && isLoaded(); }
  // Size in dp.
  AdSize size() const { return size_; }
  // Screen edge it sits at.
  AdPosition position() const { return position_; }

 private:
  AdSize size_;
  AdPosition position_;
  bool visible_ = true;
};
