/*
 * Composes the advertisements from flat rectangles added to a draw list, leaving lettering to the
 * text callback. Backgrounds are added first and details after them. Measures are fractions of the
 * screen or banner, or dp converted through density, so the layouts scale with the screen. The
 * close and skip buttons are drawn from the same rectangle functions that hit testing can call,
 * which keeps picture and touch area together.
 */
#include "platform/ads_sdk/house_ads.hpp"

#include <algorithm>
#include <cmath>

namespace house_ads {
namespace {

constexpr math::Color Navy{0.06f, 0.08f, 0.22f, 1};
constexpr math::Color Orange{1.0f, 0.55f, 0.05f, 1};
constexpr math::Color Yellow{1.0f, 0.82f, 0.1f, 1};
constexpr math::Color Ink{0.1f, 0.05f, 0.2f, 1};
constexpr math::Color Asphalt{0.18f, 0.18f, 0.2f, 1};
constexpr math::Color Kerb{0.85f, 0.1f, 0.1f, 1};
constexpr math::Color CarRed{0.92f, 0.12f, 0.1f, 1};
constexpr math::Color Glass{0.55f, 0.8f, 1.0f, 1};
constexpr math::Color Tyre{0.05f, 0.05f, 0.05f, 1};
constexpr math::Color Hub{0.6f, 0.6f, 0.65f, 1};
constexpr math::Color Shade{0, 0, 0, 0.6f};
constexpr math::Color Go{0.2f, 0.9f, 0.3f, 1};

void box(DrawList2D& list, math::Rect r, math::Color c) {
  Quad2D q;
  q.rect = r;
  q.color = c;
  list.add(q);
}

// A side view of a race car whose body is `width` pixels long, wheels resting on `groundY`.
void drawCar(DrawList2D& list, float left, float groundY, float width) {
  // All parts scale from width: at 100 pixels the wheels are 20 across and the body 22 high, its
  // underside 10 above the ground, level with the wheel centres.
  const float bodyH = width * 0.22f, wheel = width * 0.2f;
  const float bodyTop = groundY - wheel * 0.5f - bodyH;
  // The cabin starts 0.7 body heights above the body but is 0.75 high, so it overlaps the body
  // slightly and leaves no seam.
  box(list, {left + width * 0.25f, bodyTop - bodyH * 0.7f, width * 0.45f, bodyH * 0.75f}, CarRed);
  box(list, {left + width * 0.32f, bodyTop - bodyH * 0.55f, width * 0.32f, bodyH * 0.5f}, Glass);
  box(list, {left, bodyTop, width, bodyH}, CarRed);
  box(list, {left + width * 0.9f, bodyTop + bodyH * 0.2f, width * 0.1f, bodyH * 0.3f}, Yellow);
  for (float at : {0.2f, 0.8f}) {
    const float x = left + width * at - wheel * 0.5f;
    box(list, {x, groundY - wheel, wheel, wheel}, Tyre);
    box(list, {x + wheel * 0.3f, groundY - wheel * 0.7f, wheel * 0.4f, wheel * 0.4f}, Hub);
  }
}

// The track band across the screen with kerbs and centre dashes; returns its centre line.
float drawRoad(DrawList2D& list, math::Vec2 s) {
  const float top = s.y * 0.55f, height = s.y * 0.22f, kerbH = s.y * 0.02f;
  box(list, {0, top, s.x, height}, Asphalt);
  const float kerbW = s.y * 0.05f;
  for (int i = 0; i * kerbW < s.x; ++i) {
    const math::Color c = i % 2 ? math::Color::white() : Kerb;
    box(list, {i * kerbW, top - kerbH, kerbW, kerbH}, c);
    box(list, {i * kerbW, top + height, kerbW, kerbH}, c);
  }
  // A dash and its gap together take a tenth of the width. Starting half a gap in gives ten dashes
  // with equal margins of 2% at both ends.
  const float middle = top + height * 0.5f, dash = s.x * 0.06f, gap = s.x * 0.04f;
  for (float x = gap * 0.5f; x < s.x; x += dash + gap)
    box(list, {x, middle - s.y * 0.008f, dash, s.y * 0.016f}, math::Color::white());
  return middle;
}

// A little "AD" tag in the top-left corner, as every full-screen ad carries.
void drawAdTag(DrawList2D& list, math::Vec2 s, const AdTextDrawer& text) {
  const float d = density(s);
  const math::Rect tag{12 * d, 12 * d, 36 * d, 20 * d};
  box(list, tag, Yellow);
  text(list, "AD", {tag.x + 4 * d, tag.y + 4 * d, tag.width - 8 * d, tag.height - 8 * d}, Ink);
}

}  // namespace

float density(math::Vec2 s) {
  // A 1080 x 1920 screen gives 3 pixels per dp, in either orientation. The floor of one pixel
  // keeps the result above zero for an empty screen.
  return std::max(std::min(s.x, s.y), 1.0f) / 360.0f;
}

math::Rect bannerRect(AdSize size, AdPosition position, math::Vec2 s) {
  const float d = density(s);
  float w = static_cast<float>(size.width) * d, h = static_cast<float>(size.height) * d;
  if (w > s.x && w > 0) {
    // The height must be scaled before w is overwritten, because the ratio needs the old width. On
    // a 1080 x 1920 screen, 728 x 90 dp is 2184 x 270 pixels and shrinks to 1080 wide and about
    // 133.5 high.
    h *= s.x / w;
    w = s.x;
  }
  const float y = position == AdPosition::Bottom ? s.y - h : 0.0f;
  return {(s.x - w) * 0.5f, y, w, h};
}

math::Rect closeButtonRect(math::Vec2 s) {
  const float d = density(s), side = 40 * d, margin = 12 * d;
  // On a 1080 x 1920 screen the side is 120 and the margin 36, which puts the left edge at 924.
  return {s.x - margin - side, margin, side, side};
}

math::Rect skipButtonRect(math::Vec2 s) {
  const float d = density(s), w = 96 * d, h = 36 * d, margin = 12 * d;
  return {s.x - margin - w, margin, w, h};
}

void drawBanner(DrawList2D& list, math::Rect r, const AdTextDrawer& text) {
  box(list, r, Navy);
  box(list, {r.x, r.y, r.width, r.height * 0.06f}, Orange);
  // A chequered flag on the left.
  const float flag = r.height * 0.6f, cell = flag / 4;
  // The flag is 60% of the banner's height, so it has 20% free above and below, matching its inset
  // from the left.
  const float fx = r.x + r.height * 0.2f, fy = r.y + (r.height - flag) * 0.5f;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      box(list, {fx + col * cell, fy + row * cell, cell, cell},
          (row + col) % 2 ? math::Color::black() : math::Color::white());
  // A play button on the right.
  const math::Rect button{r.x + r.width - r.height * 1.8f, r.y + r.height * 0.22f, r.height * 1.6f,
                          r.height * 0.56f};
  box(list, button, Yellow);
  text(list, "PLAY",
       {button.x + button.width * 0.15f, button.y + button.height * 0.25f, button.width * 0.7f,
        button.height * 0.5f},
       Ink);
  // The headline gets whatever lies between flag and button, less a quarter of the height on each
  // side. In a 960 x 150 banner it runs from 157.5 to 652.5, measured from the banner's left edge.
  const float textLeft = fx + flag + r.height * 0.25f;
  text(list, "NEW TRACKS AND CARS!",
       {textLeft, r.y + r.height * 0.32f, button.x - r.height * 0.25f - textLeft, r.height * 0.36f},
       math::Color::white());
}

void drawInterstitial(DrawList2D& list, math::Vec2 s, math::Color backdrop,
                      const AdTextDrawer& text) {
  box(list, {0, 0, s.x, s.y}, backdrop);
  text(list, "NEW CARS TO UNLOCK!", {s.x * 0.1f, s.y * 0.12f, s.x * 0.8f, s.y * 0.12f}, Yellow);
  const float middle = drawRoad(list, s);
  const float carW = s.y * 0.4f;
  drawCar(list, (s.x - carW) * 0.5f, middle + s.y * 0.03f, carW);
  text(list, "TAP TO RACE NOW", {s.x * 0.2f, s.y * 0.84f, s.x * 0.6f, s.y * 0.07f},
       math::Color::white());
  drawAdTag(list, s, text);

  const math::Rect close = closeButtonRect(s);
  box(list, close, Shade);
  // The X: small squares stepped along both diagonals.
  constexpr int Steps = 9;
  const float inset = close.width * 0.22f, span = close.width - 2 * inset;
  // Each dot is 1.6 steps wide, so neighbours overlap and the diagonal reads as one stroke.
  const float dot = span / Steps * 1.6f;
  for (int i = 0; i < Steps; ++i) {
    // The half step centres the dots within the span, so the middle one (i = 4) lies at the
    // button's centre, where both strokes cross.
    const float t = inset + span * (i + 0.5f) / Steps - dot * 0.5f;
    box(list, {close.x + t, close.y + t, dot, dot}, math::Color::white());
    box(list, {close.x + close.width - t - dot, close.y + t, dot, dot}, math::Color::white());
  }
}

void drawRewardedVideo(DrawList2D& list, math::Vec2 s, math::Color backdrop, double secondsPlayed,
                       double videoSeconds, const AdTextDrawer& text) {
  // clamp needs ordered bounds, so videoSeconds must not be negative. A length of zero counts as
  // fully played, which avoids dividing by it.
  const double played = std::clamp(secondsPlayed, 0.0, videoSeconds);
  const float progress = videoSeconds > 0 ? static_cast<float>(played / videoSeconds) : 1.0f;
  box(list, {0, 0, s.x, s.y}, backdrop);
  const float middle = drawRoad(list, s);
  const float carW = s.y * 0.4f;
  // The car starts just beyond the left edge and ends just beyond the right. On a 1000 x 500
  // screen it is 200 wide, and at half time its left is at 400, exactly centred.
  drawCar(list, -carW + (s.x + carW) * progress, middle + s.y * 0.03f, carW);

  text(list, "REWARD IN", {s.x * 0.3f, s.y * 0.1f, s.x * 0.4f, s.y * 0.07f}, math::Color::white());
  // Rounding up makes the number reach 0 only at the end: 1.2 of 5 seconds played leaves 3.8 and
  // shows 4. The tiny subtraction stops rounding error just above a whole second from showing one
  // too many.
  const int secondsLeft = static_cast<int>(std::ceil(videoSeconds - played - 1e-9));
  text(list, std::to_string(std::max(secondsLeft, 0)),
       {s.x * 0.3f, s.y * 0.2f, s.x * 0.4f, s.y * 0.22f}, Yellow);

  const math::Rect bar{s.x * 0.1f, s.y * 0.86f, s.x * 0.8f, s.y * 0.04f};
  box(list, bar, Shade);
  // The left edge stays fixed, so the bar empties from the right as progress grows.
  box(list, {bar.x, bar.y, bar.width * (1.0f - progress), bar.height}, Go);
  drawAdTag(list, s, text);

  const math::Rect skip = skipButtonRect(s);
  box(list, skip, Shade);
  text(list, "SKIP",
       {skip.x + skip.width * 0.2f, skip.y + skip.height * 0.28f, skip.width * 0.6f,
        skip.height * 0.44f},
       math::Color::white());
}

std::optional<math::Color> parseHexColor(std::string_view t) {
  if (t.starts_with('#')) t.remove_prefix(1);
  // Exactly six characters must remain, which keeps the index i * 2 + k below in range.
  if (t.size() != 6) return std::nullopt;
  float channel[3];
  for (int i = 0; i < 3; ++i) {
    int value = 0;
    for (int k = 0; k < 2; ++k) {
      const char c = t[i * 2 + k];
      int digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return std::nullopt;
      // The first digit of a pair carries the sixteens: "8C" becomes 8 * 16 + 12 = 140, stored as
      // about 0.549.
      value = value * 16 + digit;
    }
    channel[i] = static_cast<float>(value) / 255.0f;
  }
  return math::Color{channel[0], channel[1], channel[2], 1};
}

}  // namespace house_ads
