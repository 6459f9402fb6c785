/*
 * Checks how a window size and a scale fraction become the pixel size of the camera's target.
 * Fractions are first brought into 0.5 to 1, then each side is multiplied and rounded, and neither
 * side may fall below one pixel.
 */
#include "platform/render/render_scale.hpp"

#include <gtest/gtest.h>

#include <cmath>

using render::PixelSize;

TEST(RenderScale, TheCamerasTargetIsTheWindowTimesTheFractionRounded) {
  struct Case {
    int width, height;
    float fraction;
    PixelSize expected;
  };
  // For example 1001 * 0.75 = 750.75 gives 751, and 1281 * 0.5 = 640.5 gives 641.
  const Case cases[] = {
      {1280, 720, 0.5f, {640, 360}},
      {1280, 720, 0.75f, {960, 540}},
      {1280, 720, 1.0f, {1280, 720}},
      {2340, 1080, 0.5f, {1170, 540}},
      {2340, 1080, 0.75f, {1755, 810}},
      {2340, 1080, 1.0f, {2340, 1080}},
      // Odd sizes round to the nearest pixel, halves away from zero.
      {1281, 721, 0.5f, {641, 361}},
      {1001, 333, 0.75f, {751, 250}},
      {3, 5, 0.5f, {2, 3}},
      {1, 1, 0.5f, {1, 1}},
      // A window without area still gets a one-pixel target.
      {0, 0, 0.5f, {1, 1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(render::scaledViewport(c.width, c.height, c.fraction), c.expected)
        << c.width << "x" << c.height << " at " << c.fraction;
}

TEST(RenderScale, FractionsOutsideHalfToWholeAreBroughtIntoRange) {
  struct Case {
    float fraction, clamped;
  };
  // NaN fails every ordered comparison, so it needs a case of its own; it must end as 1, the full
  // size.
  const Case cases[] = {{0.25f, 0.5f}, {0.0f, 0.5f},          {-1.0f, 0.5f},   {0.6f, 0.6f},
                        {1.5f, 1.0f},  {std::nanf(""), 1.0f}, {INFINITY, 1.0f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(render::clampRenderScale(c.fraction), c.clamped) << c.fraction;
    // The expected size comes from the clamped fraction: 0.25 must give the 640 x 360 of 0.5, not
    // 320 x 180.
    const int w = static_cast<int>(std::lround(1280 * c.clamped));
    const int h = static_cast<int>(std::lround(720 * c.clamped));
    EXPECT_EQ(render::scaledViewport(1280, 720, c.fraction), (PixelSize{w, h})) << c.fraction;
  }
}
