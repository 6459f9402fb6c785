/*
 * Checks the arithmetic that makes touch areas big enough for a finger, with plain rectangles and
 * no engine. dpToPixels turns a physical size into pixels, targetSize applies the control size and
 * then that minimum, and targetRect places the result on the screen, growing it from the nearer
 * corner. hitRect is the separate rule for buttons, where only the area that reacts grows. The
 * larger sweeps use the HUD layout below at several screens, sizes and densities.
 */
#include "platform/input/touch_target.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The race HUD's four controls, in fractions of the screen: two steering arrows at the bottom
// left, brake and turbo at the bottom right.
const math::Rect HudLayout[] = {{0.02f, 0.66f, 0.12f, 0.3f},
                                {0.16f, 0.66f, 0.12f, 0.3f},
                                {0.72f, 0.66f, 0.12f, 0.3f},
                                {0.86f, 0.66f, 0.12f, 0.3f}};

// Multiplies x and width by the screen width, y and height by its height: on 1280 x 720 a HUD
// control of 0.12 x 0.3 becomes 153.6 x 216 pixels.
math::Rect onScreen(math::Rect f, math::Vec2 s) {
  return {f.x * s.x, f.y * s.y, f.width * s.x, f.height * s.y};
}

// Rectangles that share an edge, or cross by less than eps through rounding, count as apart.
bool overlap(const math::Rect& a, const math::Rect& b) {
  const float eps = 1e-3f;
  return a.x + eps < b.x + b.width && b.x + eps < a.x + a.width && a.y + eps < b.y + b.height &&
         b.y + eps < a.y + a.height;
}

}  // namespace

// Pixels are dp * dpi / 160, so 48 dp at 400 dpi is 48 * 2.5 = 120. A density of zero or less
// counts as 160.
TEST(TouchTarget, DensityIndependentPixelsFollowTheScreenDensity) {
  EXPECT_FLOAT_EQ(touch::dpToPixels(48, 160), 48);
  EXPECT_FLOAT_EQ(touch::dpToPixels(48, 400), 120);
  EXPECT_FLOAT_EQ(touch::dpToPixels(48, 96), 28.8f);
  EXPECT_FLOAT_EQ(touch::dpToPixels(48, 0), 48) << "unknown density";
  EXPECT_FLOAT_EQ(touch::dpToPixels(48, -3), 48) << "unknown density";
}

TEST(TouchTarget, ContentTimesControlSizeEnlargedToAFingertip) {
  struct Case {
    const char* what;
    math::Vec2 content;
    float controlSize, dpi;
    math::Vec2 expected;
  };
  // The control size applies first, then both sides grow by one factor if the shorter is under the
  // minimum. On a phone 40 x 80 at size 2 is 80 x 160, then times 1.5 gives 120 x 240, the same as
  // size 1 reaches with a factor of 3. A side of 0 has no such factor, so empty content comes back
  // as it was, without even the control size.
  const Case cases[] = {
      // A HUD control of a 1280 x 720 screen is 153.6 x 216 pixels.
      {"720p desktop, size 1", {153.6f, 216}, 1, 96, {153.6f, 216}},
      {"720p desktop, size 2", {153.6f, 216}, 2, 96, {307.2f, 432}},
      {"720p phone, size 1", {153.6f, 216}, 1, 400, {153.6f, 216}},
      {"720p phone, size 1.5", {153.6f, 216}, 1.5f, 400, {230.4f, 324}},
      // At 2340 x 1080 it is 280.8 x 324.
      {"2340 phone, size 1", {280.8f, 324}, 1, 400, {280.8f, 324}},
      {"2340 phone, size 2", {280.8f, 324}, 2, 400, {561.6f, 648}},
      {"2340 desktop, size 2", {280.8f, 324}, 2, 96, {561.6f, 648}},
      // Small content grows evenly until its smaller side is 48 dp.
      {"small on a phone", {40, 80}, 1, 400, {120, 240}},
      {"small on a phone, size 2", {40, 80}, 2, 400, {120, 240}},
      {"small and wide on a phone", {300, 30}, 1, 400, {1200, 120}},
      {"small on a desktop", {20, 40}, 1, 96, {28.8f, 57.6f}},
      {"big enough on a desktop", {40, 80}, 1, 96, {40, 80}},
      {"unknown density", {30, 30}, 1, 0, {48, 48}},
      {"no content", {0, 50}, 2, 400, {0, 50}},
  };
  for (const Case& c : cases) {
    const math::Vec2 got = touch::targetSize(c.content, c.controlSize, c.dpi);
    EXPECT_NEAR(got.x, c.expected.x, 1e-3f) << c.what;
    EXPECT_NEAR(got.y, c.expected.y, 1e-3f) << c.what;
  }
}

TEST(TouchTarget, AtControlSizeOneABigEnoughControlKeepsItsExactRectangle) {
  for (math::Vec2 screen : {math::Vec2{1280, 720}, math::Vec2{2340, 1080}})
    for (const math::Rect& f : HudLayout)
      for (float dpi : {96.0f, 160.0f, 400.0f}) {
        const math::Rect content = onScreen(f, screen);
        // Compared exactly, not within a tolerance: the largest minimum here is 120 pixels and the
        // smallest side 153.6, so nothing needs to grow and no rounding may creep in.
        EXPECT_EQ(touch::targetRect(content, screen, 1, dpi), content);
      }
}

TEST(TouchTarget, ControlsGrowFromTheirCornerWithTheirDistanceToIt) {
  const math::Vec2 screen{2340, 1080};
  // Bottom-left steering arrow: 46.8 from the left edge, 43.2 from the bottom.
  const math::Rect left = touch::targetRect(onScreen(HudLayout[0], screen), screen, 2, 400);
  // The gap to the corner doubles along with the size: 46.8 * 2 = 93.6 from the left and 43.2 * 2
  // = 86.4 from the bottom, with 280.8 * 2 = 561.6 for the width.
  EXPECT_NEAR(left.x, 93.6f, 1e-2f);
  EXPECT_NEAR(left.width, 561.6f, 1e-2f);
  EXPECT_NEAR(left.height, 648, 1e-2f);
  EXPECT_NEAR(screen.y - (left.y + left.height), 86.4f, 1e-2f);
  // Bottom-right turbo: the mirror image.
  const math::Rect turbo = touch::targetRect(onScreen(HudLayout[3], screen), screen, 2, 400);
  EXPECT_NEAR(screen.x - (turbo.x + turbo.width), 93.6f, 1e-2f);
  EXPECT_NEAR(turbo.width, 561.6f, 1e-2f);
  EXPECT_NEAR(turbo.y, left.y, 1e-2f);
}

// Doubled freely, the inner steering arrow would run from 0.32 to 0.56 of the width, past the
// middle and towards the brake. These checks hold the growth to each control's own half without
// letting neighbours meet or a side fall below the minimum.
TEST(TouchTarget, GrownHudControlsStayOnScreenApartAndOnTheirHalf) {
  for (math::Vec2 screen : {math::Vec2{1280, 720}, math::Vec2{2340, 1080}})
    for (float size : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f})
      for (float dpi : {96.0f, 400.0f}) {
        std::vector<math::Rect> rects;
        for (const math::Rect& f : HudLayout) {
          const math::Rect content = onScreen(f, screen);
          const math::Rect r = touch::targetRect(content, screen, size, dpi);
          EXPECT_GE(r.width, content.width - 1e-3f);
          EXPECT_GE(std::min(r.width, r.height), touch::dpToPixels(touch::MinTargetDp, dpi));
          EXPECT_GE(r.x, 0);
          EXPECT_GE(r.y, 0);
          EXPECT_LE(r.x + r.width, screen.x + 1e-3f);
          EXPECT_LE(r.y + r.height, screen.y + 1e-3f);
          // The half is judged from the rectangle before growth, since the grown one is what is
          // being tested.
          const bool leftHalf = content.x + content.width <= screen.x / 2;
          if (leftHalf)
            EXPECT_LE(r.x + r.width, screen.x / 2 + 1e-2f);
          else
            EXPECT_GE(r.x, screen.x / 2 - 1e-2f);
          rects.push_back(r);
        }
        for (size_t i = 0; i < rects.size(); ++i)
          for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(overlap(rects[i], rects[j]))
                << "controls " << i << " and " << j << " at size " << size << ", " << screen.x
                << " wide";
      }
}

TEST(TouchTarget, TheFingertipMinimumWinsOverTheCentreLine) {
  const math::Vec2 screen{1280, 720};
  // A 30-pixel button right at the centre line of a phone screen.
  const math::Rect r = touch::targetRect({610, 600, 30, 30}, screen, 2, 400);
  EXPECT_FLOAT_EQ(r.width, 120);
  EXPECT_FLOAT_EQ(r.height, 120);
  EXPECT_FLOAT_EQ(r.x, 565) << "grown around its middle, across the centre line";
  EXPECT_FLOAT_EQ(r.y, 555);
}

// Unlike targetSize, each side is widened alone and keeps its middle: 200 x 30 at 400 dpi becomes
// 200 x 120, and y moves from 100 to 100 - 45 = 55. No screen is passed in, so an area at the edge
// may reach negative coordinates.
TEST(TouchTarget, ButtonsPressAreaWidensEachShortSideAroundTheMiddle) {
  struct Case {
    math::Rect drawn;
    float dpi;
    math::Rect expected;
  };
  const Case cases[] = {
      {{100, 100, 20, 20}, 160, {86, 86, 48, 48}},
      {{100, 100, 200, 30}, 160, {100, 91, 200, 48}},
      {{100, 100, 200, 30}, 400, {100, 55, 200, 120}},
      {{100, 100, 200, 30}, 96, {100, 100, 200, 30}},
      {{0, 0, 60, 60}, 400, {-30, -30, 120, 120}},
      {{10, 10, 300, 100}, 400, {10, 0, 300, 120}},
      {{10, 10, 300, 100}, 160, {10, 10, 300, 100}},
  };
  for (const Case& c : cases) {
    const math::Rect got = touch::hitRect(c.drawn, c.dpi);
    EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(got.width, c.expected.width, 1e-3f);
    EXPECT_NEAR(got.height, c.expected.height, 1e-3f);
  }
}
