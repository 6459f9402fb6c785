/*
 * Turns a signed distance field, negative inside the shape, into layers of paint. Each effect
 * builds a per-pixel opacity mask and hands it to the image with a colour, so nothing is kept
 * between calls. The emblem routine stacks the effects from back to front, and since each paints
 * over the last, their order decides what stays visible.
 */
#include "tools/art/style.hpp"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
// The edges must differ, since their difference is the divisor.
float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
}  // namespace

void dropShadow(Image& img, const Plane& mask, float dx, float dy, float sigma, float opacity,
                Color colour) {
  if (opacity <= 0) return;
  img.paint(scaled(blur(shift(mask, dx, dy), sigma), opacity), colour);
}

void glow(Image& img, const Plane& mask, float sigma, Color colour, float strength, Blend mode) {
  if (sigma <= 0 || colour.a <= 0) return;
  img.paint(scaled(blur(mask, sigma), strength), colour, mode);
}

void bevel(Image& img, const Plane& sdf, float width, float light, float dark) {
  if (width <= 0) return;
  const int w = sdf.width(), h = sdf.height();
  Plane lit(w, h), shaded(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float d = sdf.at(x, y);
      // Beyond these limits the band below is zero anyway, so the gradient work is skipped.
      if (d > 0.5f || d < -width - 1) continue;
      const float gx = sdf.at(std::min(x + 1, w - 1), y) - sdf.at(std::max(x - 1, 0), y);
      const float gy = sdf.at(x, std::min(y + 1, h - 1)) - sdf.at(x, std::max(y - 1, 0));
      const float len = std::hypot(gx, gy);
      // Where the field is flat, such as on a ridge between opposite edges, there is no direction
      // to normalise.
      if (len < 1e-4f) continue;
      // The gradient points outwards: an edge facing up has a negative y component.
      const float facing = -(gx * 0.35f + gy) / len;
      // With width 3 the band climbs from 0 at d = -3.5 to 1 at d = -0.9, then fades from 1 at
      // -0.5 to 0 at 0.5, which softens the outer edge.
      const float band =
          smoothstep(-width - 0.5f, -width * 0.3f, d) * std::clamp(0.5f - d, 0.0f, 1.0f);
      lit.at(x, y) = band * std::max(0.0f, facing) * light;
      shaded.at(x, y) = band * std::max(0.0f, -facing) * dark;
    }
  }
  img.paint(lit, hex(0xffffff));
  img.paint(shaded, hex(0x000000));
}

void gloss(Image& img, const Plane& sdf, const Bounds& b, float inset, float alphaTop,
           float alphaBottom, float split) {
  const int w = sdf.width(), h = sdf.height();
  Plane mask(w, h);
  const float splitY = b.y0 + b.height() * split;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float inside = std::clamp(0.5f - (sdf.at(x, y) + inset), 0.0f, 1.0f);
      if (inside <= 0) continue;
      // The lower edge of the highlight bows down in the middle like light on a curved face.
      const float u = b.width() > 0 ? (x + 0.5f - b.x0) / b.width() * 2 - 1 : 0;
      // u runs from -1 to 1 across the bounds, so the edge drops by 6% of the height at the centre
      // and by nothing at the sides.
      const float edge = splitY + b.height() * 0.06f * (1 - u * u);
      const float below = std::clamp(edge - (y + 0.5f) + 0.5f, 0.0f, 1.0f);
      const float t = std::clamp((y + 0.5f - b.y0) / std::max(edge - b.y0, 1.0f), 0.0f, 1.0f);
      mask.at(x, y) = inside * below * (alphaTop + (alphaBottom - alphaTop) * t);
    }
  }
  img.paint(mask, hex(0xffffff));
}

Bounds insideBounds(const Plane& sdf) {
  // Starts inverted so that the first inside pixel replaces all four limits.
  Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
  bool any = false;
  for (int y = 0; y < sdf.height(); ++y) {
    for (int x = 0; x < sdf.width(); ++x) {
      if (sdf.at(x, y) >= 0) continue;
      any = true;
      b.x0 = std::min(b.x0, static_cast<float>(x));
      b.y0 = std::min(b.y0, static_cast<float>(y));
      // The far sides are exclusive: a lone pixel at x = 5 gives 5 to 6, a width of 1.
      b.x1 = std::max(b.x1, x + 1.0f);
      b.y1 = std::max(b.y1, y + 1.0f);
    }
  }
  return any ? b : Bounds{};
}

void drawEmblem(Image& img, const Plane& sdf, const Emblem& e) {
  const Plane outer = coverage(sdf, e.outlineWidth);
  dropShadow(img, outer, e.shadowDx, e.shadowDy, e.shadowSigma, e.shadowOpacity);
  glow(img, outer, e.glowSigma, e.glowColour, e.glowStrength);
  if (e.outlineWidth > 0) img.paint(outer, e.outline);
  img.paint(coverage(sdf), e.fill);
  bevel(img, sdf, e.bevelWidth, e.bevelLight, e.bevelDark);
  if (e.glossTop > 0 || e.glossBottom > 0) {
    gloss(img, sdf, insideBounds(sdf), 1.5f, e.glossTop, e.glossBottom, e.glossSplit);
  }
}

}  // namespace art
