#include "platform/render/FrameTimeOverlay.hpp"

#include <gtest/gtest.h>

TEST(FrameTimeOverlay, TextIsOneGlyphQuadPerKnownCharacter) {
  DrawList2D list;
  FrameTimeOverlay::drawText(list, "16.7 MS?", 10, 20, 2, math::Color::white());
  // Six glyphs; the space and the unknown '?' leave gaps.
  ASSERT_EQ(list.quads().size(), 6u);
  for (const Quad2D& q : list.quads()) {
    EXPECT_TRUE(q.alphaOnly);
    EXPECT_EQ(q.texture, list.quads()[0].texture);
    EXPECT_EQ(q.rect.height, 10);
  }
  EXPECT_EQ(list.quads()[1].rect.x - list.quads()[0].rect.x, 8);  // Four font pixels apart.
}

TEST(FrameTimeOverlay, AverageCoversTheRecentFramesOnly) {
  FrameTimeOverlay view;
  EXPECT_EQ(view.averageSeconds(), 0);
  for (int i = 0; i < FrameTimeOverlay::History; ++i) view.addFrame(0.1f);
  for (int i = 0; i < FrameTimeOverlay::History; ++i) view.addFrame(0.02f);
  EXPECT_NEAR(view.averageSeconds(), 0.02f, 1e-6);
  DrawList2D list;
  view.draw(list);
  EXPECT_GT(list.quads().size(), static_cast<size_t>(FrameTimeOverlay::History));
}

TEST(FrameTimeOverlay, PassTimesShowAsALineAboveThePanelUntilCleared) {
  FrameTimeOverlay view;
  view.addFrame(0.02f);
  DrawList2D plain;
  view.draw(plain);

  const float passes[4] = {12.5f, 1.5f, 0.5f, 3};
  view.setPassTimes(passes);
  DrawList2D timed;
  view.draw(timed);
  // "O 12.5 T 1.5 H 0.5 R 3.0": a backing quad and 17 glyphs more, on a line of their own
  // above the panel, which moves down to make room.
  ASSERT_EQ(timed.quads().size(), plain.quads().size() + 18);
  const float panelTop = timed.quads()[0].rect.y;
  EXPECT_GT(panelTop, plain.quads()[0].rect.y);
  int above = 0;
  for (const Quad2D& q : timed.quads())
    if (q.rect.y < panelTop) {
      ++above;
      EXPECT_LE(q.rect.y + q.rect.height, panelTop);
    }
  EXPECT_EQ(above, 18);

  view.setPassTimes(nullptr);
  DrawList2D cleared;
  view.draw(cleared);
  EXPECT_EQ(cleared.quads().size(), plain.quads().size());
}
