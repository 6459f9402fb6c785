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
