/*
 * Paints the larger building blocks of the pictures, such as backgrounds, panels, lettering, cars
 * and ribbons, straight into the caller's image. A typical piece computes distance planes as large
 * as the image, turns them into opacity with coverage, and paints from back to front: shadow,
 * widened ink outline, fill, then bevel or gloss. Later layers cover earlier ones, so the order of
 * the paint calls is part of the design. Randomness comes from seeded hashes, so equal arguments
 * give equal results.
 */
#include "tools/art/pieces.hpp"

#include <algorithm>
#include <cmath>

#include "tools/art/icons.hpp"
#include "tools/art/noise.hpp"
#include "tools/art/style.hpp"

namespace art {

namespace {
constexpr float Pi = 3.14159265358979f;
}

Paint checker(float cell, Color a, Color b, float slantK) {
  return [=](float x, float y) {
    // Rounding down, unlike a plain cast, keeps cells equally wide across zero. With cell = 10 and
    // no slant, x = 3 falls in column 0 and x = -3 in column -1, so their colours differ.
    const int i = static_cast<int>(std::floor((x + y * slantK) / cell));
    const int j = static_cast<int>(std::floor(y / cell));
    return ((i + j) & 1) ? b : a;
  };
}

void screenBackground(Image& img, Color top, Color bottom, uint32_t seed) {
  const int w = img.width(), h = img.height();
  img.fill(linear(0, 0, top, w * 0.35f, static_cast<float>(h), bottom));
  // Diagonal speed stripes of varying width.
  Plane stripes(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Bands are 60 pixels wide and move 0.45 pixels to the right with each row, which makes the
      // slant.
      const float u = (x - y * 0.45f) / 60.0f;
      const int band = static_cast<int>(std::floor(u));
      const float f = u - band;
      // A stripe fills 15 to 65 percent of its band. The offsets 1000 and 5000 select separate
      // hashes, so a stripe's strength doesn't follow from its width.
      const float width = 0.15f + 0.5f * hash01(static_cast<uint32_t>(band + 1000), seed);
      stripes.at(x, y) = std::clamp((width - f) * 60.0f, 0.0f, 1.0f) *
                         (0.03f + 0.05f * hash01(static_cast<uint32_t>(band + 5000), seed));
    }
  }
  img.paint(stripes, hex(0xffffff));
  // A light spot high in the middle and darker corners.
  Plane spot = fieldOf(w, h, [=](Vec2 p) {
    // This plane holds opacity rather than distance, so it is painted without coverage. It peaks
    // at 0.18 and fades to nothing on an ellipse around the spot.
    const float dx = (p.x - w * 0.5f) / (w * 0.6f), dy = (p.y - h * 0.3f) / (h * 0.8f);
    return std::clamp(1 - (dx * dx + dy * dy), 0.0f, 1.0f) * 0.18f;
  });
  img.paint(spot, hex(0xbfe6ff));
  Plane vignette = fieldOf(w, h, [=](Vec2 p) {
    const float dx = (p.x - w * 0.5f) / (w * 0.5f), dy = (p.y - h * 0.5f) / (h * 0.5f);
    // Darkening starts where the squared distance passes 0.5. The middle of an edge gets (1 - 0.5)
    // * 0.45 = 0.225, and the corners, at 0.675, are capped at 0.6.
    return std::clamp((dx * dx + dy * dy - 0.5f) * 0.45f, 0.0f, 0.6f);
  });
  img.paint(vignette, hex(0x000000));
}

void panel(Image& img, const Font& font, const Bounds& b, Color accent, const std::string& title) {
  const int w = img.width(), h = img.height();
  const Vec2 c = b.centre();
  const float r = 18;
  Plane box =
      fieldOf(w, h, [&](Vec2 p) { return sdRoundBox(p, c, b.width() / 2, b.height() / 2, r); });
  dropShadow(img, coverage(box), 0, 6, 8, 0.5f);
  img.paint(coverage(box, 3), withAlpha(ink(), 0.9f));
  img.paint(coverage(box), linear(0, b.y0, hex(0x1d2440, 0.88f), 0, b.y1, hex(0x0e1224, 0.92f)));
  // Header strip in the accent colour, clipped to the panel.
  const float headH = 46;
  Plane head = fieldOf(w, h, [&](Vec2 p) {
    // The larger of two distances is the intersection, so the strip keeps the panel's rounded top
    // corners and ends in a straight line below.
    return std::max(sdRoundBox(p, c, b.width() / 2, b.height() / 2, r), p.y - (b.y0 + headH));
  });
  img.paint(coverage(head),
            linear(0, b.y0, shade(accent, 1.25f), 0, b.y0 + headH, shade(accent, 0.8f)));
  gloss(img, head, {b.x0, b.y0, b.x1, b.y0 + headH}, 3, 0.4f, 0.05f, 0.55f);
  Plane rim = fieldOf(w, h, [&](Vec2 p) {
    // Insetting the box by 1.5 and keeping 1.2 either side leaves the line between 0.3 and 2.7
    // pixels inside the panel's edge.
    return std::abs(sdRoundBox(p, c, b.width() / 2 - 1.5f, b.height() / 2 - 1.5f, r - 1.5f)) - 1.2f;
  });
  img.paint(coverage(rim), withAlpha(hex(0xffffff), 0.25f));
  label(img, font, title, c.x, b.y0 + headH / 2 + 1, 22, hex(0xffffff), 0, 3, b.width() - 30);
}

void label(Image& img, const Font& font, const std::string& line, float x, float y, float cap,
           Color colour, int align, float outline, float maxWidth, float slantK) {
  const int w = img.width(), h = img.height();
  Shape s = centredText(font, line, 0, y, cap, maxWidth, slantK, cap * 0.04f);
  const Bounds b = s.bounds();
  // The text is laid out around 0 first, because its edges are known only after fitting and
  // slanting. If the bounds are -40..40 and x is 200, left alignment shifts by 240 and the text
  // covers 200..280. The outline isn't counted and extends past x.
  const float dx = align < 0 ? x - b.x0 : align > 0 ? x - b.x1 : x;
  s.transform(translation(dx, 0));
  Plane f = shapeField(w, h, s, outline + 8);
  dropShadow(img, coverage(f, outline), 0, cap * 0.1f, cap * 0.08f, 0.45f);
  if (outline > 0) img.paint(coverage(f, outline), ink());
  img.paint(coverage(f), colour);
}

void headline(Image& img, const Font& font, const std::string& line, float cx, float cy, float cap,
              Color top, Color bottom, float maxWidth, float outline, float slantK) {
  const int w = img.width(), h = img.height();
  Shape s = centredText(font, line, cx, cy, cap, maxWidth, slantK, cap * 0.05f);
  Plane f = shapeField(w, h, s, outline + 16);
  Emblem e;
  // The ramp spans the cap height: for cap = 100 it is white at cy - 50, reaches top at cy - 15
  // and bottom at cy + 50. Shadow and bevel scale with cap too, while outline stays in pixels.
  e.fill = linearStops(0, cy - cap / 2, 0, cy + cap / 2,
                       {{0.0f, hex(0xffffff)}, {0.35f, top}, {1.0f, bottom}});
  e.outlineWidth = outline;
  e.shadowDy = cap * 0.08f;
  e.shadowSigma = cap * 0.06f;
  e.shadowOpacity = 0.55f;
  e.bevelWidth = cap * 0.06f;
  e.glossTop = 0.5f;
  e.glossBottom = 0.08f;
  e.glossSplit = 0.45f;
  drawEmblem(img, f, e);
}

void carTop(Image& img, Vec2 c, float angle, float length, Color body) {
  const int w = img.width(), h = img.height();
  const float ca = std::cos(angle), sa = std::sin(angle);
  const float L = length;
  // Local coordinates: x along the nose, y to the car's right.
  auto local = [=](Vec2 p) {
    const Vec2 d = p - c;
    // Turns the pixel back into the car's frame instead of rotating each part. Rotation keeps
    // lengths, so the distances remain true pixels. At angle Pi / 2, an offset of (0, 10) becomes
    // (10, 0), meaning the nose points down the image.
    return Vec2{d.x * ca + d.y * sa, -d.x * sa + d.y * ca};
  };
  auto part = [&](float u, float v, float hw, float hh, float r) {
    return fieldOf(w, h, [=](Vec2 p) {
      return sdRoundBox(local(p), {u * L, v * L}, hw * L, hh * L, r * L);
    });
  };
  // The wheels reach 0.3 of the length sideways and the hull 0.24, so only their outer part shows
  // once the hull is painted over them.
  Plane wheels = unite(
      unite(part(0.3f, -0.25f, 0.1f, 0.05f, 0.03f), part(0.3f, 0.25f, 0.1f, 0.05f, 0.03f)),
      unite(part(-0.3f, -0.25f, 0.11f, 0.055f, 0.03f), part(-0.3f, 0.25f, 0.11f, 0.055f, 0.03f)));
  Plane hull = part(0, 0, 0.5f, 0.24f, 0.12f);
  Plane all = unite(hull, wheels);
  dropShadow(img, coverage(all, 2), 3, 5, 4, 0.5f);
  img.paint(coverage(all, 2.5f), ink());
  img.paint(coverage(wheels), hex(0x22252e));
  img.paint(coverage(hull), linear(c.x - L * 0.3f * sa, c.y - L * 0.3f, shade(body, 1.3f), c.x,
                                   c.y + L * 0.3f, shade(body, 0.8f)));
  // Racing stripe down the middle, windscreen and rear window.
  Plane stripe = intersect(part(0, 0, 0.52f, 0.05f, 0.0f), hull);
  img.paint(coverage(stripe), withAlpha(hex(0xffffff), 0.85f));
  Plane cabin = part(-0.02f, 0, 0.2f, 0.17f, 0.07f);
  img.paint(coverage(cabin, 1.5f), withAlpha(ink(), 0.8f));
  img.paint(coverage(cabin),
            linear(c.x, c.y - L * 0.2f, hex(0x9fd8ff), c.x, c.y + L * 0.2f, hex(0x2f5a8a)));
  // Smaller than the cabin and set further back, the roof leaves 0.14 of the length as glass in
  // front and 0.06 behind.
  Plane roof = part(-0.06f, 0, 0.1f, 0.14f, 0.05f);
  img.paint(coverage(roof), shade(body, 1.05f));
  bevel(img, hull, L * 0.04f, 0.45f, 0.3f);
}

void wheel(Image& img, Vec2 c, float r, float spin, bool broken) {
  const int w = img.width(), h = img.height();
  Plane tyre = fieldOf(w, h, [=](Vec2 p) {
    const Vec2 d = p - c;
    const float a = std::atan2(d.y, d.x) + spin;
    // Tread blocks bump the outer edge.
    const float tread = std::cos(a * 18) > 0.2f ? 0.0f : r * 0.035f;
    return std::max(std::hypot(d.x, d.y) - r + tread, r * 0.6f - std::hypot(d.x, d.y));
  });
  Plane rim = fieldOf(w, h, [=](Vec2 p) {
    const Vec2 d = p - c;
    const float dist = std::hypot(d.x, d.y);
    const float a = std::atan2(d.y, d.x) + spin;
    const float ring = std::abs(dist - r * 0.54f) - r * 0.06f;
    // Five spokes as wedges of the angle.
    const float sector = 2 * Pi / 5;
    // fmod keeps the sign of its input, so the sum and second fmod bring negative angles into one
    // sector. An angle of -10 degrees becomes 62, then 26 measured from the spoke's middle.
    const float local = std::fmod(std::fmod(a, sector) + sector, sector) - sector / 2;
    // Angle times distance is the arc length, which gives the spoke a nearly constant half-width
    // of 0.07 r instead of a widening wedge. It stops at 0.55 r, inside the ring.
    const float spoke = std::max(std::abs(local) * dist - r * 0.07f, dist - r * 0.55f);
    const float hub = dist - r * 0.16f;
    return std::min(std::min(ring, spoke), hub);
  });
  // Far outside everywhere, so the cuts below remove nothing from an unbroken wheel and need no
  // separate branch.
  Plane crack(w, h, 1e4f);
  if (broken) {
    // A jagged split through the wheel from top right to the middle.
    Shape s = polygon({{c.x + r * 0.15f, c.y - r * 1.2f},
                       {c.x + r * 0.45f, c.y - r * 1.2f},
                       {c.x + r * 0.12f, c.y - r * 0.45f},
                       {c.x + r * 0.32f, c.y - r * 0.3f},
                       {c.x - r * 0.02f, c.y + r * 0.2f},
                       {c.x + r * 0.05f, c.y - r * 0.25f},
                       {c.x - r * 0.12f, c.y - r * 0.38f}});
    crack = shapeField(w, h, s, 24);
  }
  Plane all = cut(unite(tyre, rim), crack);
  dropShadow(img, coverage(all, 3), 0, r * 0.08f, r * 0.06f, 0.5f);
  img.paint(coverage(all, 3), ink());
  img.paint(coverage(cut(tyre, crack)),
            radial(c.x - r * 0.3f, c.y - r * 0.4f, r * 1.4f, hex(0x4a4f5c), hex(0x15171d)));
  bevel(img, cut(tyre, crack), r * 0.06f, 0.3f, 0.3f);
  img.paint(coverage(cut(rim, crack)), linearStops(c.x - r, c.y - r, c.x + r, c.y + r,
                                                   {{0.0f, hex(0xffffff)},
                                                    {0.4f, hex(0xc3cad6)},
                                                    {0.6f, hex(0x7d8696)},
                                                    {1.0f, hex(0xdfe5ee)}}));
  bevel(img, cut(rim, crack), r * 0.04f, 0.5f, 0.3f);
}

void confetti(Image& img, const Bounds& b, int count, uint32_t seed) {
  const int w = img.width(), h = img.height();
  const Color colours[] = {hex(0xff3b5c), hex(0xffd23a), hex(0x3bd16f),
                           hex(0x3bb2ff), hex(0xc46bff), hex(0xff8a1a)};
  Rng rng(seed);
  for (int i = 0; i < count; ++i) {
    // Braces evaluate the two draws from left to right, which fixes which one is x. Adding,
    // removing or reordering draws changes the pieces that follow.
    const Vec2 p{rng.range(b.x0, b.x1), rng.range(b.y0, b.y1)};
    const float a = rng.range(0, 2 * Pi);
    const float pw = rng.range(5, 9), ph = rng.range(10, 16);
    const Color col = colours[i % 6];
    Shape piece =
        polygon({{-pw / 2, -ph / 2}, {pw / 2, -ph / 2}, {pw / 2, ph / 2}, {-pw / 2, ph / 2}});
    // Turning comes before moving because the piece is still centred on the origin; the other way
    // round it would swing away from p.
    piece.transform(rotation(a)).transform(translation(p.x, p.y));
    Plane f = shapeField(w, h, piece, 6);
    img.paint(coverage(f, 1.5f), withAlpha(ink(), 0.7f));
    img.paint(coverage(f),
              linear(p.x - pw, p.y - ph, shade(col, 1.2f), p.x + pw, p.y + ph, shade(col, 0.8f)));
  }
}

void ribbon(Image& img, float x0, float x1, float cy, float height, Color face, Color fold) {
  const int w = img.width(), h = img.height();
  const float hh = height / 2, drop = height * 0.28f, tail = height * 1.1f, notch = height * 0.3f;
  // Tails behind the band, each ending in a V notch.
  auto tailShape = [&](float sgn, float edge) {
    // sgn is -1 for the left tail and 1 for the right. With height = 100, a tail starts 15 pixels
    // under the band, reaches 110 beyond its end and hangs 28 lower.
    const float inner = edge - sgn * height * 0.15f, outer = edge + sgn * tail;
    return polygon({{inner, cy - hh + drop},
                    {outer, cy - hh + drop},
                    {outer - sgn * notch, cy + drop},
                    {outer, cy + hh + drop},
                    {inner, cy + hh + drop}});
  };
  Plane tails =
      unite(shapeField(w, h, tailShape(-1, x0), 24), shapeField(w, h, tailShape(1, x1), 24));
  Plane folds = unite(shapeField(w, h,
                                 polygon({{x0, cy + hh},
                                          {x0 + height * 0.01f, cy + hh + drop},
                                          {x0 - height * 0.15f, cy + hh + drop}}),
                                 24),
                      shapeField(w, h,
                                 polygon({{x1, cy + hh},
                                          {x1 + height * 0.15f, cy + hh + drop},
                                          {x1 - height * 0.01f, cy + hh + drop}}),
                                 24));
  Plane band = fieldOf(w, h, [=](Vec2 p) {
    return sdRoundBox(p, {(x0 + x1) / 2, cy}, (x1 - x0) / 2, hh, 4);
  });
  Plane all = unite(unite(tails, folds), band);
  dropShadow(img, coverage(all, 4), 0, 8, 8, 0.5f);
  img.paint(coverage(all, 4), ink());
  img.paint(coverage(tails),
            linear(0, cy - hh, shade(face, 0.8f), 0, cy + hh + drop, shade(face, 0.55f)));
  img.paint(coverage(folds), fold);
  img.paint(coverage(band),
            linearStops(0, cy - hh, 0, cy + hh,
                        {{0.0f, shade(face, 1.35f)}, {0.5f, face}, {1.0f, shade(face, 0.75f)}}));
  bevel(img, band, 5, 0.4f, 0.3f);
  gloss(img, band, {x0, cy - hh, x1, cy + hh}, 4, 0.35f, 0.05f, 0.5f);
  // Stitched edges.
  Plane stitch = fieldOf(w, h, [=](Vec2 p) {
    const float dy = std::min(std::abs(p.y - (cy - hh + 9)), std::abs(p.y - (cy + hh - 9)));
    // Each 16 pixels hold a dash of 9 and a gap of 7. Adding 1000 keeps fmod's input positive for
    // moderately negative x.
    const bool dash = std::fmod(p.x + 1000, 16) < 9;
    return (p.x > x0 + 8 && p.x < x1 - 8 && dash) ? dy - 1.2f : 1e4f;
  });
  img.paint(coverage(stitch), withAlpha(hex(0xffffff), 0.45f));
}

void dab(Image& img, Vec2 c, float r, Color colour) {
  const int x0 = std::max(0, static_cast<int>(c.x - r - 1)),
            x1 = std::min(img.width() - 1, static_cast<int>(c.x + r + 1));
  const int y0 = std::max(0, static_cast<int>(c.y - r - 1)),
            y1 = std::min(img.height() - 1, static_cast<int>(c.y + r + 1));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float a =
          std::clamp(0.5f - sdCircle({x + 0.5f, y + 0.5f}, c, r), 0.0f, 1.0f) * colour.a;
      if (a <= 0) continue;
      Color& d = img.at(x, y);
      // Dabs only tint what is already there, so they never spill past the shape's edge.
      d = {d.r + (colour.r * d.a - d.r) * a, d.g + (colour.g * d.a - d.g) * a,
           d.b + (colour.b * d.a - d.b) * a, d.a};
    }
  }
}

void smoke(Image& img, Vec2 c, float r, float opacity) {
  const int w = img.width(), h = img.height();
  Plane puff(w, h);
  // Seeding from the centre gives a puff at the same place the same shape every time.
  Rng rng(static_cast<uint32_t>(c.x * 13 + c.y * 7));
  for (int i = 0; i < 6; ++i) {
    const Vec2 q{c.x + rng.range(-r, r) * 0.6f, c.y + rng.range(-r, r) * 0.4f};
    const float rr = r * rng.range(0.45f, 0.7f);
    // Taking the maximum of the opacities merges the discs without making their overlaps denser.
    // Discs can reach 1.3 r sideways and 1.1 r vertically before the blur.
    puff = maxOf(puff, coverage(fieldOf(w, h, [=](Vec2 p) { return sdCircle(p, q, rr); })));
  }
  Plane soft = blur(puff, r * 0.12f);
  img.paint(scaled(soft, opacity), linear(0, c.y - r, hex(0xd9dde6), 0, c.y + r, hex(0x7c8291)));
}

}  // namespace art
