/*
 * Checks the geometry and text of the built-in ads by drawing into a DrawList2D and examining the
 * quads it collects, so no window is needed. The block text tests come first, since the
 * full-screen ad test draws its labels with that same text. Text drawing is passed to the ads as a
 * callback, which lets one test record the strings and another turn them into quads. Button and
 * banner rectangles are compared with the same functions that supply them to callers.
 */
#include "platform/ads_sdk/house_ads.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/block_text.hpp"

namespace {

constexpr math::Vec2 Screen{1280, 720};

// True when inner lies within outer, edges included. The slack of 0.01 absorbs float rounding
// where a quad should end exactly on the box edge.
bool inside(math::Rect inner, math::Rect outer) {
  constexpr float Slack = 0.01f;
  return inner.x >= outer.x - Slack && inner.y >= outer.y - Slack &&
         inner.x + inner.width <= outer.x + outer.width + Slack &&
         inner.y + inner.height <= outer.y + outer.height + Slack;
}

// Bounds of every quad in the list.
math::Rect bounds(const DrawList2D& list) {
  // Starts inside out so the first quad replaces all four limits. An empty list would give a
  // negative size, so the caller asserts that there are quads first.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const Quad2D& q : list.quads()) {
    x0 = std::min(x0, q.rect.x);
    y0 = std::min(y0, q.rect.y);
    x1 = std::max(x1, q.rect.x + q.rect.width);
    y1 = std::max(y1, q.rect.y + q.rect.height);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

TEST(BlockText, FittedTextFillsItsBoxCentredWithoutSpillingOver) {
  struct Case {
    const char* text;
    math::Rect box;
  };
  // Wide and tall boxes are mixed so that either side can be the limit: nine characters in a box
  // 60 wide and 200 high run out of width first.
  const Case cases[] = {
      {"SKIP", {100, 50, 200, 40}},
      {"NEW TRACKS AND CARS", {0, 0, 300, 60}},
      {"5", {500, 100, 400, 160}},
      {"Reward in", {10, 10, 60, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DrawList2D list;
    drawBlockTextFitted(list, c.text, c.box, math::Color::white());
    ASSERT_FALSE(list.quads().empty());
    for (const Quad2D& q : list.quads()) EXPECT_TRUE(inside(q.rect, c.box));
    // As large as fits: it touches the box along its width or its height.
    const math::Rect b = bounds(list);
    EXPECT_TRUE(std::abs(b.width - c.box.width) < 0.5f || std::abs(b.height - c.box.height) < 0.5f)
        << b.width << " x " << b.height;
    const float cx = b.x + b.width / 2, cy = b.y + b.height / 2;
    // The horizontal centre may be off by a fifth of the box width, 40 for the 200 wide SKIP box,
    // while the vertical centre must match within half a unit.
    EXPECT_NEAR(cx, c.box.x + c.box.width / 2, c.box.width * 0.2f);
    EXPECT_NEAR(cy, c.box.y + c.box.height / 2, 0.5f);
  }
}

TEST(BlockText, DifferentLettersDrawDifferentShapesAndUnknownOnesNothing) {
  // Reduces a text to its list of rectangles at a fixed origin and scale, so two texts are equal
  // only if they draw the same quads in the same order.
  auto shape = [](const char* text) {
    DrawList2D list;
    drawBlockText(list, text, {0, 0}, 1, math::Color::white());
    std::vector<math::Rect> rects;
    for (const Quad2D& q : list.quads()) rects.push_back(q.rect);
    return rects;
  };
  EXPECT_NE(shape("O"), shape("Q"));
  EXPECT_NE(shape("6"), shape("9"));
  EXPECT_EQ(shape("a"), shape("A"));
  EXPECT_TRUE(shape("~ ~").empty());
  EXPECT_FALSE(blockGlyphKnown('~'));
}

TEST(HouseAds, BannersAreSizedInPointsScaledToTheScreen) {
  struct Case {
    AdSize size;
    math::Vec2 screen;
    AdPosition position;
    math::Rect expected;
  };
  // The expected sizes follow a scale of the screen's shorter side over 360. For 400 x 600 that is
  // 1.111, so 320 x 50 points become 355.556 x 55.556, centred at x = (400 - 355.556) / 2 =
  // 22.222. In the last case 728 is wider than the 640 screen, so both sides shrink by 640 / 728
  // and the height falls from 90 to 79.121.
  const Case cases[] = {
      {AdSize::banner(), {1280, 720}, AdPosition::Bottom, {320, 620, 640, 100}},  // 2 px a point.
      {AdSize::banner(), {640, 360}, AdPosition::Bottom, {160, 310, 320, 50}},
      {AdSize::banner(), {720, 1280}, AdPosition::Top, {40, 0, 640, 100}},
      {AdSize::banner(), {400, 600}, AdPosition::Bottom, {22.222f, 544.444f, 355.556f, 55.556f}},
      {{728, 90}, {640, 360}, AdPosition::Bottom, {0, 280.879f, 640, 79.121f}},  // Shrunk to fit.
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.width) + " dp on " + std::to_string(c.screen.x) + " x " +
                 std::to_string(c.screen.y));
    const math::Rect r = house_ads::bannerRect(c.size, c.position, c.screen);
    EXPECT_NEAR(r.x, c.expected.x, 0.01f);
    EXPECT_NEAR(r.y, c.expected.y, 0.01f);
    EXPECT_NEAR(r.width, c.expected.width, 0.01f);
    EXPECT_NEAR(r.height, c.expected.height, 0.01f);
  }
}

TEST(HouseAds, TheVideoCountsDownWholeSecondsLeft) {
  struct Case {
    double played;
    const char* shown;
  };
  // The remaining time is rounded up: 0.5 played leaves 4.5 and shows 5, 4.2 leaves 0.8 and shows
  // 1, and 0 appears only once the full 5 seconds have played.
  const Case cases[] = {{0.0, "5"}, {0.5, "5"}, {1.0, "4"}, {2.5, "3"}, {4.2, "1"}, {5.0, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.played);
    std::vector<std::string> texts;
    // Stands in for the text drawer and keeps each string, so the test reads the labels without
    // depending on glyph shapes.
    AdTextDrawer record = [&](DrawList2D&, const std::string& t, math::Rect, math::Color) {
      texts.push_back(t);
    };
    DrawList2D list;
    house_ads::drawRewardedVideo(list, Screen, math::Color::black(), c.played, 5.0, record);
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.shown), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "SKIP"), texts.end());
  }
}

TEST(HouseAds, TheFullScreenAdsDrawTheirButtonsWhereTheyAreHitTested) {
  // Counts only quads wholly within the button, so a background that covers the screen adds
  // nothing.
  auto drawsInside = [](const DrawList2D& list, math::Rect button) {
    int count = 0;
    for (const Quad2D& q : list.quads())
      if (inside(q.rect, button)) ++count;
    return count;
  };
  const auto blocks = [](DrawList2D& l, const std::string& t, math::Rect box, math::Color c) {
    drawBlockTextFitted(l, t, box, c);
  };
  DrawList2D interstitial, video;
  house_ads::drawInterstitial(interstitial, Screen, math::Color::black(), blocks);
  house_ads::drawRewardedVideo(video, Screen, math::Color::black(), 1.0, 5.0, blocks);

  // The button's own box plus the strokes of its X or its SKIP label.
  EXPECT_GT(drawsInside(interstitial, house_ads::closeButtonRect(Screen)), 4);
  EXPECT_GT(drawsInside(video, house_ads::skipButtonRect(Screen)), 4);
}

TEST(HouseAds, HexColoursParseOnlyWhenWellFormed) {
  EXPECT_EQ(house_ads::parseHexColor("FF0000"), (math::Color{1, 0, 0, 1}));
  EXPECT_EQ(house_ads::parseHexColor("#00ff00"), (math::Color{0, 1, 0, 1}));
  // One case for each way to be malformed: empty, a digit short, a digit over, and a non-hex
  // character at the start or, after the optional #, at the end.
  for (const char* bad : {"", "9B30F", "9B30FFF", "GG0000", "#12345Z"})
    EXPECT_FALSE(house_ads::parseHexColor(bad).has_value()) << bad;
}
