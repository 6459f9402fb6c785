#pragma once
// The stand-in SDK's own advertisements ("house ads" for the game's tracks and cars), drawn with
// flat quads: the banner strip, the full-screen interstitial with its close button, and the
// rewarded video's countdown with its skip button. Also the layout that hit testing shares.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads_sdk/AdSize.hpp"
#include "platform/math/math.hpp"
#include "platform/render/DrawList2D.hpp"

// Draws one line of `text` as large as fits inside `box` (pixels), centred, in `color`.
using AdTextDrawer = std::function<void(DrawList2D& list, const std::string& text, math::Rect box,
                                        math::Color color)>;

namespace house_ads {

// Pixels per dp on a screen of `screenSize` pixels: the shorter side counts as 360 dp, the width
// of a common phone held upright.
float density(math::Vec2 screenSize);
// A banner of `size` dp centred at the `position` edge, in pixels; scaled down to the screen's
// width when it would not fit.
math::Rect bannerRect(AdSize size, AdPosition position, math::Vec2 screenSize);
// The interstitial's close button (X), a square in the top-right corner, in pixels.
math::Rect closeButtonRect(math::Vec2 screenSize);
// The rewarded video's skip button in the top-right corner, in pixels.
math::Rect skipButtonRect(math::Vec2 screenSize);

// Draws the banner creative filling `rect`.
void drawBanner(DrawList2D& list, math::Rect rect, const AdTextDrawer& text);
// Draws the interstitial over the whole screen on `backdrop`, close button included.
void drawInterstitial(DrawList2D& list, math::Vec2 screenSize, math::Color backdrop,
                      const AdTextDrawer& text);
// Draws the rewarded video `secondsPlayed` into its `videoSeconds`: a car crossing the road, the
// whole seconds left as a large number, a bar that shrinks to nothing, and the skip button.
void drawRewardedVideo(DrawList2D& list, math::Vec2 screenSize, math::Color backdrop,
                       double secondsPlayed, double videoSeconds, const AdTextDrawer& text);

// The colour written "RRGGBB" or "#RRGGBB" in hexadecimal (a request's "color_bg" extra);
// nullopt for anything else.
std::optional<math::Color> parseHexColor(std::string_view text);

}  // namespace house_ads
