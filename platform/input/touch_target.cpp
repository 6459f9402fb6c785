/*
 * Computes, in pixels, how large touch controls and button press areas are. targetRect() picks a
 * screen corner, limits the scale at the vertical centre line, lets targetSize() apply that scale
 * and the fingertip minimum, and then places the result from the corner. hitRect() applies the
 * minimum alone and to each side separately, so it may change the shape. No state is kept between
 * calls.
 */
#include "platform/input/touch_target.hpp"

#include <algorithm>
#include <cmath>

namespace touch {

float dpToPixels(float dp, float dpi) {
  // Written as a negated comparison so that NaN also falls back to the default.
  if (!(dpi > 0)) dpi = DefaultDpi;
  return dp * dpi / DefaultDpi;
}

math::Vec2 targetSize(math::Vec2 content, float controlSize, float dpi) {
  if (!(content.x > 0) || !(content.y > 0)) return content;
  const math::Vec2 scaled{content.x * controlSize, content.y * controlSize};
  const float smaller = std::min(scaled.x, scaled.y);
  const float minimum = dpToPixels(MinTargetDp, dpi);
  if (smaller >= minimum) return scaled;
  // At 320 dpi the minimum is 96 pixels, so a scaled size of 40 x 80 grows by 2.4 to 96 x 192.
  const float grow = minimum / smaller;
  return {scaled.x * grow, scaled.y * grow};
}

math::Rect targetRect(math::Rect content, math::Vec2 screen, float controlSize, float dpi) {
  if (!(content.width > 0) || !(content.height > 0)) return content;
  const bool fromRight = content.x + content.width / 2 > screen.x / 2;
  const bool fromBottom = content.y + content.height / 2 > screen.y / 2;
  // Distances from the chosen corner: of the near edges and of the far horizontal edge.
  const float nearX = fromRight ? screen.x - (content.x + content.width) : content.x;
  const float nearY = fromBottom ? screen.y - (content.y + content.height) : content.y;
  const float farX = nearX + content.width;
  const float half = screen.x / 2;
  // On a screen 1000 wide, a control with farX 400 and control size 1.5 would reach 600, so the
  // scale drops to 500 / 400 = 1.25. A control already across the line is not limited.
  float scale = controlSize;
  if (farX <= half && farX * scale > half) scale = half / farX;
  const math::Vec2 size = targetSize({content.width, content.height}, scale, dpi);
  if (size.x == content.width && size.y == content.height) return content;
  // The control size moves the control away from its corner; growth to the minimum on top of
  // it is shared out on both sides.
  const float offsetX = std::clamp(nearX * scale - (size.x - content.width * scale) / 2, 0.0f,
                                   std::max(0.0f, screen.x - size.x));
  // A 30 x 30 control 20 pixels from the bottom, at scale 1 and a minimum of 48, gets 20 - (48 -
  // 30) / 2 = 11. The inner max keeps the clamp range valid when the control is taller than the
  // screen.
  const float offsetY = std::clamp(nearY * scale - (size.y - content.height * scale) / 2, 0.0f,
                                   std::max(0.0f, screen.y - size.y));
  return {fromRight ? screen.x - offsetX - size.x : offsetX,
          fromBottom ? screen.y - offsetY - size.y : offsetY, size.x, size.y};
}

math::Rect hitRect(math::Rect drawn, float dpi) {
  const float minimum = dpToPixels(MinTargetDp, dpi);
  const float w = std::max(drawn.width, minimum), h = std::max(drawn.height, minimum);
  if (w == drawn.width && h == drawn.height) return drawn;
  return {drawn.x - (w - drawn.width) / 2, drawn.y - (h - drawn.height) / 2, w, h};
}

}  // namespace touch
