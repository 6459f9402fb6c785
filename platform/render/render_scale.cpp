/*
 * Limits the render scale and turns a window size into the 3D target's size.
 */
#include "platform/render/render_scale.hpp"

#include <algorithm>
#include <cmath>

namespace render {

float clampRenderScale(float fraction) {
  // std::clamp would return NaN unchanged, leaving lround without a defined result.
  if (std::isnan(fraction)) return MaxRenderScale;
  return std::clamp(fraction, MinRenderScale, MaxRenderScale);
}

PixelSize scaledViewport(int windowWidth, int windowHeight, float fraction) {
  const float f = clampRenderScale(fraction);
  auto side = [f](int pixels) {
    // Halves round up, so 5 pixels at 0.5 give 3; a zero side becomes 1.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * f)));
  };
  return {side(windowWidth), side(windowHeight)};
}

}  // namespace render
