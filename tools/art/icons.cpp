/*
 * Builds pictograms as signed distance planes in pixels, negative inside the shape and positive
 * outside, and leaves the colouring to the caller. Shapes are written in icon units with v growing
 * downwards, and a Frame scales their positions and lengths to the wanted size. Compound icons
 * merge their parts with unite and open holes with cut. No state is kept between calls, so icons
 * can be drawn in any order.
 */
#include "tools/art/icons.hpp"

#include <algorithm>
#include <cmath>

#include "tools/art/noise.hpp"

namespace art {

namespace {

constexpr float Pi = 3.14159265358979f;

// Maps icon units (-0.5..0.5 across the icon) to pixels.
struct Frame {
  Vec2 c;
  float s;
  // With c = (100, 100) and s = 64, the unit point (0.25, -0.5) becomes pixel (116, 68).
  Vec2 operator()(float u, float v) const { return {c.x + u * s, c.y + v * s}; }
};

// Corners are rounded by growing the whole field, so the shape reaches about round units past the
// listed points: the play triangle's tip at 0.4 ends near 0.46.
Plane poly(int w, int h, const Frame& f, std::initializer_list<Vec2> units, float round = 0) {
  std::vector<Vec2> pts;
  for (const Vec2& u : units) pts.push_back(f(u.x, u.y));
  return grown(shapeField(w, h, polygon(pts), 48), round * f.s);
}

Plane box(int w, int h, const Frame& f, float u, float v, float hw, float hh, float r) {
  const Vec2 c = f(u, v);
  const float s = f.s;
  return fieldOf(w, h, [=](Vec2 p) { return sdRoundBox(p, c, hw * s, hh * s, r * s); });
}

Plane disc(int w, int h, const Frame& f, float u, float v, float r) {
  const Vec2 c = f(u, v);
  const float rr = r * f.s;
  return fieldOf(w, h, [=](Vec2 p) { return sdCircle(p, c, rr); });
}

Plane capsule(int w, int h, const Frame& f, Vec2 a, Vec2 b, float r) {
  const Vec2 pa = f(a.x, a.y), pb = f(b.x, b.y);
  const float rr = r * f.s;
  return fieldOf(w, h, [=](Vec2 p) { return sdSegment(p, pa, pb, rr); });
}

// Band of half-thickness t around a circle of radius r, kept only where keep(p) holds.
template <typename Keep>
Plane ring(int w, int h, const Frame& f, float u, float v, float r, float t, Keep keep) {
  const Vec2 c = f(u, v);
  const float rr = r * f.s, tt = t * f.s;
  return fieldOf(w, h, [=](Vec2 p) {
    // 1e4 counts as far outside, so a later unite ignores the dropped part. The offset given to
    // keep is in pixels, which suits tests of sign or angle because they don't depend on size.
    if (!keep(p - c)) return 1e4f;
    return std::abs(std::hypot(p.x - c.x, p.y - c.y) - rr) - tt;
  });
}

}  // namespace

Plane iconPlay(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  return poly(w, h, f, {{-0.28f, -0.38f}, {0.4f, 0}, {-0.28f, 0.38f}}, 0.06f);
}

Plane iconPause(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  return unite(box(w, h, f, -0.19f, 0, 0.12f, 0.4f, 0.06f),
               box(w, h, f, 0.19f, 0, 0.12f, 0.4f, 0.06f));
}

Plane iconHome(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  Plane roof = poly(w, h, f, {{-0.48f, 0.0f}, {0, -0.44f}, {0.48f, 0.0f}}, 0.04f);
  Plane body = box(w, h, f, 0, 0.19f, 0.33f, 0.25f, 0.04f);
  Plane chimney = box(w, h, f, 0.24f, -0.26f, 0.07f, 0.14f, 0.02f);
  // The door spans v 0.14 to 0.46 while the body ends at 0.44, so the cut runs out through the
  // bottom edge.
  Plane door = box(w, h, f, 0, 0.3f, 0.1f, 0.16f, 0.04f);
  return cut(unite(unite(roof, body), chimney), door);
}

Plane iconRetry(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  const float r = 0.3f, t = 0.075f;
  // Angles grow clockwise because y points down, and -90 degrees is straight up. The arc therefore
  // starts at -40 degrees, passes the bottom and the left side, and ends at -110, where the head
  // belongs.
  const float gap0 = -110 * Pi / 180, gap1 = -40 * Pi / 180;
  Plane arc = ring(w, h, f, 0, 0.04f, r, t, [=](Vec2 d) {
    const float a = std::atan2(d.y, d.x);
    return !(a > gap0 && a < gap1);
  });
  // Arrow head at the end of the arc, pointing along the clockwise tangent.
  const Vec2 centre = f(0, 0.04f);
  // At gap0 the tangent is about (0.94, -0.34), pointing right into the gap. Deriving both vectors
  // from gap0 keeps the head on the arc's end if the gap moves.
  const Vec2 radial{std::cos(gap0), std::sin(gap0)}, tangent{-std::sin(gap0), std::cos(gap0)};
  const Vec2 end = centre + radial * (r * s);
  const Vec2 a = end + radial * (0.19f * s), b = end - radial * (0.19f * s);
  const Vec2 tip = end + tangent * (0.26f * s) + radial * (0.02f * s);
  Plane head = grown(shapeField(w, h, polygon({a, tip, b}), 48), 0.03f * s);
  return unite(arc, head);
}

Plane iconArrow(int w, int h, Vec2 c, float s, float dir) {
  const Frame f{c, s};
  // Only positions along u are multiplied by k. The shaft's half-width stays positive, and shaft
  // and head overlap between -0.04 and 0.10 when k is 1.
  const float k = dir;
  Plane shaft = box(w, h, f, -0.16f * k, 0, 0.26f, 0.13f, 0.05f);
  Plane head = poly(w, h, f, {{-0.04f * k, -0.4f}, {0.42f * k, 0}, {-0.04f * k, 0.4f}}, 0.05f);
  return unite(shaft, head);
}

Plane iconFastForward(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  Plane a = poly(w, h, f, {{-0.44f, -0.34f}, {0.0f, 0}, {-0.44f, 0.34f}}, 0.05f);
  Plane b = poly(w, h, f, {{-0.02f, -0.34f}, {0.42f, 0}, {-0.02f, 0.34f}}, 0.05f);
  return unite(a, b);
}

Plane iconBack(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  // t is both the bars' radius and the bend's half-thickness, and r is half the distance between
  // the bars, so the pieces join as one even stroke.
  const float t = 0.09f, r = 0.2f, cx = 0.14f, cy = 0.06f;
  Plane top = capsule(w, h, f, {-0.12f, cy - r}, {cx, cy - r}, t);
  Plane bottom = capsule(w, h, f, {-0.3f, cy + r}, {cx, cy + r}, t);
  Plane bend = ring(w, h, f, cx, cy, r, t, [](Vec2 d) { return d.x >= 0; });
  Plane head =
      poly(w, h, f, {{-0.1f, cy - r - 0.26f}, {-0.46f, cy - r}, {-0.1f, cy - r + 0.26f}}, 0.04f);
  return unite(unite(top, bottom), unite(bend, head));
}

Plane iconTrophy(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  PathBuilder p;
  // The outline runs down the right side and returns with u negated, so a change to one half needs
  // its mirror. The last curve ends on the starting point.
  p.moveTo(f(-0.3f, -0.42f)).lineTo(f(0.3f, -0.42f));
  p.cubicTo(f(0.3f, -0.06f), f(0.15f, 0.06f), f(0.06f, 0.08f));
  p.lineTo(f(0.06f, 0.22f)).lineTo(f(0.2f, 0.3f)).lineTo(f(0.2f, 0.42f));
  p.lineTo(f(-0.2f, 0.42f))
      .lineTo(f(-0.2f, 0.3f))
      .lineTo(f(-0.06f, 0.22f))
      .lineTo(f(-0.06f, 0.08f));
  p.cubicTo(f(-0.15f, 0.06f), f(-0.3f, -0.06f), f(-0.3f, -0.42f));
  Plane cup = grown(shapeField(w, h, p.build(), 48), 0.02f * s);
  Plane left = ring(w, h, f, -0.3f, -0.22f, 0.13f, 0.045f, [](Vec2 d) { return d.x <= 0; });
  Plane right = ring(w, h, f, 0.3f, -0.22f, 0.13f, 0.045f, [](Vec2 d) { return d.x >= 0; });
  return unite(cup, unite(left, right));
}

Plane iconBolt(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  return poly(w, h, f,
              {{0.12f, -0.5f},
               {-0.3f, 0.06f},
               {-0.03f, 0.06f},
               {-0.15f, 0.5f},
               {0.3f, -0.08f},
               {0.04f, -0.08f}},
              0.02f);
}

Plane iconGamepad(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  Plane body =
      unite(box(w, h, f, 0, -0.04f, 0.44f, 0.2f, 0.18f),
            unite(disc(w, h, f, -0.28f, 0.12f, 0.17f), disc(w, h, f, 0.28f, 0.12f, 0.17f)));
  Plane pad = unite(box(w, h, f, -0.25f, -0.03f, 0.045f, 0.12f, 0.015f),
                    box(w, h, f, -0.25f, -0.03f, 0.12f, 0.045f, 0.015f));
  Plane buttons = unite(disc(w, h, f, 0.19f, -0.07f, 0.055f), disc(w, h, f, 0.31f, 0.02f, 0.055f));
  return cut(body, unite(pad, buttons));
}

// The cloth's left edge at u = -0.28 coincides with the pole's right side (-0.33 plus radius
// 0.05). They touch only when drawn with the same c and s.
Plane iconFlagCloth(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  PathBuilder p;
  p.moveTo(f(-0.28f, -0.42f));
  p.cubicTo(f(-0.05f, -0.52f), f(0.15f, -0.3f), f(0.46f, -0.4f));
  p.lineTo(f(0.46f, 0.06f));
  p.cubicTo(f(0.15f, 0.16f), f(-0.05f, -0.06f), f(-0.28f, 0.04f));
  return shapeField(w, h, p.build(), 48);
}

Plane iconFlagPole(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  return capsule(w, h, f, {-0.33f, -0.47f}, {-0.33f, 0.47f}, 0.05f);
}

Plane iconFlame(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  PathBuilder p;
  p.moveTo(f(0.04f, -0.5f));
  p.cubicTo(f(0.1f, -0.3f), f(0.4f, -0.16f), f(0.38f, 0.12f));
  p.cubicTo(f(0.36f, 0.38f), f(0.2f, 0.5f), f(0, 0.5f));
  p.cubicTo(f(-0.22f, 0.5f), f(-0.38f, 0.36f), f(-0.38f, 0.14f));
  p.cubicTo(f(-0.38f, -0.04f), f(-0.28f, -0.14f), f(-0.2f, -0.3f));
  p.cubicTo(f(-0.14f, -0.18f), f(-0.12f, -0.1f), f(-0.1f, -0.04f));
  p.cubicTo(f(-0.06f, -0.22f), f(0.08f, -0.32f), f(0.04f, -0.5f));
  return shapeField(w, h, p.build(), 48);
}

Plane iconPhone(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  Plane body = box(w, h, f, 0, 0, 0.47f, 0.26f, 0.08f);
  // Sits off centre to make room for the button: the screen ends at u = 0.32 and the button starts
  // at 0.38.
  Plane screen = box(w, h, f, -0.03f, 0, 0.35f, 0.2f, 0.03f);
  Plane button = disc(w, h, f, 0.41f, 0, 0.03f);
  return cut(body, unite(screen, button));
}

Plane iconFinger(int w, int h, Vec2 c, float s) {
  const Frame f{c, s};
  Plane finger = capsule(w, h, f, {-0.04f, -0.38f}, {-0.04f, 0.08f}, 0.1f);
  Plane fist = box(w, h, f, 0.08f, 0.25f, 0.23f, 0.2f, 0.11f);
  Plane knuckles = unite(disc(w, h, f, 0.13f, 0.06f, 0.08f), disc(w, h, f, 0.25f, 0.09f, 0.075f));
  Plane thumb = capsule(w, h, f, {-0.2f, 0.12f}, {-0.3f, 0.0f}, 0.075f);
  return unite(unite(finger, fist), unite(knuckles, thumb));
}

Plane iconBurst(int w, int h, Vec2 c, float s, int points, float innerRatio, float rot) {
  std::vector<Vec2> pts;
  for (int i = 0; i < 2 * points; ++i) {
    // Vertices alternate between spike and notch, so points = 8 gives 16 of them, 22.5 degrees
    // apart. The quarter turn puts the first spike at the top when rot is 0.
    const float a = rot - Pi / 2 + Pi * i / points;
    // Uneven spikes read as an explosion rather than a badge.
    const float jitter = 0.82f + 0.3f * hash01(static_cast<uint32_t>(i), 77u);
    // With jitter from 0.82 to 1.12, spikes reach 0.41 to 0.56 of s, so some can pass the nominal
    // half-size. Notches vary much less.
    const float r = (i % 2 == 0 ? 0.5f * jitter : 0.5f * innerRatio * (0.9f + 0.2f * jitter)) * s;
    pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return grown(shapeField(w, h, polygon(pts), 48), 0.01f * s);
}

}  // namespace art
