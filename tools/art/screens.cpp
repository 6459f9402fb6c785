// Full-screen and banner pictures: title, win and lose banners, loading and mode instructions.
#include <cmath>

#include "tools/art/icons.hpp"
#include "tools/art/noise.hpp"
#include "tools/art/pieces.hpp"
#include "tools/art/studio.hpp"
#include "tools/art/style.hpp"

namespace art {

namespace {

// Composes the full-screen and banner pictures from the shared drawing pieces and saves them
// through Studio. Shapes are distance fields, negative inside, which coverage turns into masks;
// these are painted over one another, so the calls run from the back layer to the front. The three
// instruction screens share a frame, a goal panel and a controls panel whose positions are fixed
// for a 1024 by 512 image. instructionFrame has to come first, because its backdrop fills the
// picture; the screens then add their own drawing in the upper part of the goal panel. makeScreens
// runs the makers in turn.
constexpr float Pi = 3.14159265358979f;

// Sun rays fanning out from a centre, fading with distance.
Plane rays(int w, int h, Vec2 c, int count, float reach, float softness) {
  // The result is a mask from 0 to 1, not a distance, so it is scaled and painted directly instead
  // of going through coverage.
  return fieldOf(w, h, [=](Vec2 p) {
    const float a = std::atan2(p.y - c.y, p.x - c.x);
    const float d = std::hypot(p.x - c.x, p.y - c.y);
    // count has to be a whole number, or a ray would break where the angle jumps from pi to -pi.
    // With softness 3 a ray begins where the cosine exceeds 0.35 and is solid from about 0.68; a
    // larger softness gives harder edges.
    const float ray = std::clamp(std::cos(a * count) * softness - softness * 0.35f, 0.0f, 1.0f);
    return ray * std::clamp(1 - d / reach, 0.0f, 1.0f);
  });
}

// Title lettering with a deep extruded side, so the logo looks solid.
void extrudedWord(Image& img, const Font& font, const std::string& word, float cx, float cy,
                  float cap, float maxWidth, const std::vector<std::pair<float, Color>>& stops,
                  Color side) {
  const int w = img.width(), h = img.height();
  Shape s = centredText(font, word, cx, cy, cap, maxWidth, 0.22f, cap * 0.03f);
  Plane f = shapeField(w, h, s, 40);
  // The side grows with the letters. The loop below cuts off the fraction, so cap 118 gives 10
  // steps and cap 92 gives 8.
  const float depth = cap * 0.09f;
  Plane ext(w, h);
  const Plane front = coverage(f, 7);
  // Joins copies of the front, moved one pixel down and 0.45 right per step; such small steps
  // leave no gaps in the side. If depth is below 1 the loop does not run and ext stays empty.
  for (int k = 1; k <= static_cast<int>(depth); ++k) ext = maxOf(ext, shift(front, k * 0.45f, k));
  // Front and side cast the shadow together. Cast by the front alone, it would mostly disappear
  // behind the side, which reaches about as far down.
  dropShadow(img, maxOf(ext, front), 6, 10, 10, 0.55f);
  img.paint(ext,
            linear(0, cy - cap / 2, shade(side, 1.2f), 0, cy + cap / 2 + depth, shade(side, 0.6f)));
  // Ink outline, then a white keyline and a thin inner outline around the face.
  img.paint(front, ink());
  // The masks reach 7, 4 and 1.5 pixels beyond the face, so 3 pixels of ink, 2.5 of white and 1.5
  // of ink stay visible. The order matters, since a larger mask painted later would cover the
  // smaller ones.
  img.paint(coverage(f, 4), hex(0xffffff));
  img.paint(coverage(f, 1.5f), ink());
  Emblem e;
  e.fill = linearStops(0, cy - cap / 2, 0, cy + cap / 2, stops);
  // The rings above already serve as the outline, and a shadow from the emblem would fall on them,
  // so both are switched off.
  e.outlineWidth = 0;
  e.shadowOpacity = 0;
  e.bevelWidth = cap * 0.05f;
  e.bevelLight = 0.55f;
  e.glossTop = 0.55f;
  e.glossBottom = 0.1f;
  e.glossSplit = 0.48f;
  drawEmblem(img, f, e);
}

void makeTitle(Studio& studio) {
  const int w = 1024, h = 512;
  Image img(w, h);
  // Slanted dark plate with chequered edges behind the lettering.
  Shape plate = polygon({{150, 150}, {960, 130}, {880, 400}, {70, 420}});
  Plane pf = shapeField(w, h, plate, 32);
  dropShadow(img, coverage(pf, 5), 0, 10, 12, 0.5f);
  img.paint(coverage(pf, 5), ink());
  img.paint(coverage(pf), linear(0, 130, hex(0x1e3a8a), 0, 420, hex(0x0b1740)));
  // 0.0247 is the slope of the plate's long edges, 20 pixels over 810, so the strips run parallel
  // to them. The top strip is 16 deep, from 150 to 166 at x = 150, and the bottom one 18, from 402
  // to 420 at x = 70. Moving the plate's corners means changing these numbers too.
  Plane stripesTop =
      intersect(pf, fieldOf(w, h, [](Vec2 p) { return p.y - (166 - (p.x - 150) * 0.0247f); }));
  Plane stripesBottom =
      intersect(pf, fieldOf(w, h, [](Vec2 p) { return (402 - (p.x - 70) * 0.0247f) - p.y; }));
  img.paint(coverage(stripesTop), checker(14, hex(0xffffff), hex(0x141726), 0.3f));
  img.paint(coverage(stripesBottom), checker(14, hex(0xffffff), hex(0x141726), 0.3f));
  // Speed streaks trailing to the left.
  Rng rng(4);
  for (int i = 0; i < 9; ++i) {
    // Rows are 24 apart and shift by at most 6 each, so neighbouring centres stay at least 12
    // apart. A streak is 10 thick at its widest, so they do not merge.
    const float y = 185 + i * 24 + rng.range(-6, 6);
    const float x1 = rng.range(190, 300), len = rng.range(120, 260);
    Plane streak = fieldOf(w, h, [=](Vec2 p) {
      // t is 0 at the head on the right and 1 at the tail, which takes the radius from 5 down to
      // 1.
      const float t = std::clamp((x1 - p.x) / len, 0.0f, 1.0f);
      return sdSegment(p, {x1 - len, y}, {x1, y}, 1) - 4 * (1 - t);
    });
    img.paint(scaled(coverage(streak), 0.75f), i % 2 ? hex(0xffb000) : hex(0xff5a1a));
  }
  extrudedWord(
      img, studio.font(), "TURBO", 540, 218, 118, 720,
      {{0.0f, hex(0xfffbd0)}, {0.3f, hex(0xffd23a)}, {0.65f, hex(0xff7a12)}, {1.0f, hex(0xe0261a)}},
      hex(0x8f1a0a));
  extrudedWord(img, studio.font(), "RALLY", 500, 340, 92, 560,
               {{0.0f, hex(0xffffff)},
                {0.45f, hex(0xb9e6ff)},
                {0.55f, hex(0x4aa8f0)},
                {1.0f, hex(0x1d5fc0)}},
               hex(0x0d2a66));
  // A flame burning off the end of the plate and a star glint.
  Emblem flame;
  flame.fill = linearStops(0, 120, 0, 260,
                           {{0.0f, hex(0xfff27a)}, {0.6f, hex(0xff8a1a)}, {1.0f, hex(0xe0261a)}});
  flame.outlineWidth = 5;
  flame.shadowDy = 5;
  flame.bevelWidth = 0;
  flame.glossTop = 0.3f;
  flame.glossBottom = 0;
  drawEmblem(img, iconFlame(w, h, {915, 182}, 120), flame);
  // A copy of the flame's settings: what is not set again, such as the missing bevel and the
  // gloss, carries over. Without outline and shadow the bright core melts into the flame around
  // it.
  Emblem core = flame;
  core.fill = linear(0, 180, hex(0xffffff), 0, 240, hex(0xfff27a));
  core.outlineWidth = 0;
  core.shadowOpacity = 0;
  drawEmblem(img, iconFlame(w, h, {915, 210}, 56), core);
  Plane glint = shapeField(w, h, star({905, 290}, 30, 5, 4), 16);
  glow(img, coverage(glint), 10, hex(0xffffff), 0.9f);
  img.paint(coverage(glint), hex(0xffffff));
  studio.save(img, "title",
              "game logo \"TURBO RALLY\", transparent; extruded fire and chrome "
              "lettering on a slanted chequered plate");
}

void makeWin(Studio& studio) {
  const int w = 1024, h = 512;
  Image img(w, h);
  // Rays, glow and cup share this centre. The star on the cup takes only its x, with y fixed at
  // 120, so a vertical move has to change both.
  const Vec2 c{512, 190};
  // Rays, glow and confetti are painted before the cup, which then covers the middle of the rays
  // and the pieces that land there.
  img.paint(scaled(rays(w, h, c, 14, 330, 3), 0.6f), hex(0xfff2a8));
  glow(img, coverage(fieldOf(w, h, [&](Vec2 p) { return sdCircle(p, c, 90); })), 40, hex(0xffe066),
       0.8f);
  confetti(img, {60, 20, 964, 470}, 70, 21);
  Emblem cup;
  cup.fill = linearStops(380, 60, 640, 330,
                         {{0.0f, hex(0xfff6b0)},
                          {0.35f, hex(0xffc928)},
                          {0.7f, hex(0xe08a00)},
                          {1.0f, hex(0xffcf40)}});
  cup.outlineWidth = 7;
  cup.shadowDy = 6;
  cup.shadowSigma = 6;
  cup.bevelWidth = 8;
  cup.glossTop = 0.6f;
  cup.glossBottom = 0.1f;
  drawEmblem(img, iconTrophy(w, h, c, 290), cup);
  // Starts from the cup's settings, then drops the shadow and gloss and thins the outline and
  // bevel, so the star reads as an ornament lying on the cup.
  Emblem st = cup;
  st.fill = linear(0, 90, hex(0xffffff), 0, 170, hex(0xffe9a0));
  st.outlineWidth = 4;
  st.shadowOpacity = 0;
  st.bevelWidth = 3;
  st.glossTop = 0;
  st.glossBottom = 0;
  drawEmblem(img, shapeField(w, h, star({c.x, 120}, 40, 17, 5), 24), st);
  for (const Vec2 p : {Vec2{330, 80}, Vec2{700, 60}, Vec2{730, 250}, Vec2{290, 270}}) {
    Plane tw = shapeField(w, h, star(p, 22, 4, 4), 16);
    // The dark rim keeps the white sparkles visible when the transparent picture is shown over
    // something bright.
    img.paint(coverage(tw, 2.5f), withAlpha(ink(), 0.6f));
    img.paint(coverage(tw), hex(0xffffff));
  }
  // The ribbon runs from 240 to 784, so its middle is 512, where the headline is centred. The text
  // limit of 500 stays within the ribbon's 544.
  ribbon(img, 240, 784, 392, 120, hex(0xe0261a), hex(0x6e0c08));
  headline(img, studio.font(), "YOU WIN!", 512, 392, 70, hex(0xfff27a), hex(0xffa000), 500, 6,
           0.12f);
  studio.save(img, "win",
              "finish screen after a win (youWinT): gold trophy, rays and confetti "
              "over a red \"YOU WIN!\" ribbon; transparent");
}

void makeLose(Studio& studio) {
  const int w = 1024, h = 512;
  Image img(w, h);
  const Vec2 c{512, 185};
  // The puffs go down before the wheel, so the smoke hangs behind it.
  smoke(img, {400, 150}, 120, 0.55f);
  smoke(img, {640, 130}, 110, 0.5f);
  smoke(img, {520, 90}, 90, 0.45f);
  wheel(img, c, 135, 0.3f, true);
  // Bits of the broken tyre flying off.
  Rng rng(5);
  for (int i = 0; i < 6; ++i) {
    // -Pi / 2 is straight up. The pieces spread at most 1.2 radians, about 69 degrees, to either
    // side, which keeps them above the wheel's centre.
    const float a = -Pi / 2 + rng.range(-1.2f, 1.2f);
    // Braces evaluate the two random draws from left to right, so the sequence is the same with
    // any compiler. The vertical reach is the shorter one: at most 150 above c.y = 185, which
    // leaves the piece's centre at y = 35 or lower in the image.
    const Vec2 p{c.x + 70 + std::cos(a) * rng.range(150, 200),
                 c.y + std::sin(a) * rng.range(120, 150)};
    Shape bit = polygon({{-10, -6}, {12, -4}, {6, 8}, {-8, 6}});
    // The piece is defined around the origin, so it is turned there first and then moved. Turning
    // it after the move would swing it round the image corner.
    bit.transform(rotation(rng.range(0, 6))).transform(translation(p.x, p.y));
    Plane f = shapeField(w, h, bit, 8);
    img.paint(coverage(f, 3), ink());
    img.paint(coverage(f), hex(0x3a3e48));
  }
  ribbon(img, 240, 784, 392, 120, hex(0x59606e), hex(0x24272e));
  headline(img, studio.font(), "YOU LOSE", 512, 392, 70, hex(0xffd0c8), hex(0xe0362a), 500, 6,
           0.12f);
  studio.save(img, "lose",
              "finish screen after a loss (youLoseT): cracked wheel in smoke over a "
              "grey \"YOU LOSE\" ribbon; transparent");
}

void makeLoading(Studio& studio) {
  const int w = 1024, h = 512;
  Image img(w, h);
  screenBackground(img, hex(0x1a3c8c), hex(0x0a1230), 3);
  // Chequered road strip along the bottom.
  Plane strip = fieldOf(w, h, [](Vec2 p) { return std::max(392 - p.y, p.y - 440); });
  img.paint(coverage(strip, 4), ink());
  // The strip is 48 pixels high, from 392 to 440, which holds two rows of 24 pixel squares.
  img.paint(coverage(strip), checker(24, hex(0xffffff), hex(0x1a1d28), 0.0f));
  gloss(img, strip, {0, 392, 1024, 440}, 0, 0.25f, 0.0f, 0.5f);
  // Motion blur trails behind the wheel.
  for (int i = 0; i < 5; ++i) {
    // The five trails lie from 190 to 310, evenly about 250, the height of the wheel's centre.
    const float y = 190 + i * 30.0f;
    Plane streak = fieldOf(w, h, [=](Vec2 p) {
      const float t = std::clamp((180 - p.x) / 160, 0.0f, 1.0f);
      // The radius grows from 1 at x = 20 to 6 at x = 180. The wheel is painted afterwards and
      // reaches left to x = 120, so it hides the blunt ends.
      return sdSegment(p, {20, y}, {180, y}, 1) - 5 * (1 - t);
    });
    img.paint(scaled(coverage(streak), 0.5f), hex(0xbfe6ff));
  }
  wheel(img, {230, 250}, 110, 0.5f, false);
  // Centred on 655 with a limit of 540, the text stays between 385 and 925, clear of the wheel,
  // which ends at x = 340.
  headline(img, studio.font(), "LOADING...", 655, 235, 76, hex(0xfff27a), hex(0xff7a12), 540, 6);
  label(img, studio.font(), "TIP: SAVE YOUR TURBO FOR THE STRAIGHTS", 655, 322, 18, hex(0xbfe6ff),
        0, 3, 540);
  studio.save(img, "loading",
              "loading screen (loadingTexture): \"LOADING...\" beside a racing wheel "
              "with speed trails, chequered strip; opaque");
}

void makeTapToStart(Studio& studio) {
  const int w = 512, h = 128;
  Image img(w, h);
  // A corner radius equal to the half height of 42 makes the ends half circles. The pill lies from
  // 20 to 104 in y, a little above the middle, which leaves more room for the shadow that falls
  // below it.
  Plane pill = fieldOf(w, h, [](Vec2 p) { return sdRoundBox(p, {256, 62}, 236, 42, 42); });
  dropShadow(img, coverage(pill, 4), 0, 5, 5, 0.5f);
  img.paint(coverage(pill, 4), ink());
  img.paint(coverage(pill), linear(0, 20, hex(0x2a3f7a, 0.9f), 0, 104, hex(0x0f1a3d, 0.92f)));
  gloss(img, pill, {20, 20, 492, 104}, 4, 0.3f, 0.02f, 0.5f);
  headline(img, studio.font(), "TAP TO START", 256, 62, 40, hex(0xffffff), hex(0xffc21a), 420, 4,
           0.12f);
  studio.save(img, "taptostart", "title screen hint (tapScreen): \"TAP TO START\" on a dark pill");
}

void makeMenuBackground(Studio& studio) {
  const int w = 1024, h = 512;
  Image img(w, h);
  screenBackground(img, hex(0x2a52b8), hex(0x0b1536), 8);
  // A sweeping race track ribbon with kerbs across the lower half.
  Plane road = fieldOf(w, h, [](Vec2 p) {
    // The same centre line is written out again for the kerb and the dashes; keep the three in
    // step. It is highest at x = 612, where y is 270. The distance is taken straight up and down,
    // so the road is 92 pixels high at every x.
    const float centre = 380 - 110 * std::sin((p.x - 100) / 1024 * Pi);
    return std::abs(p.y - centre) - 46;
  });
  Plane kerb = fieldOf(w, h, [](Vec2 p) {
    const float centre = 380 - 110 * std::sin((p.x - 100) / 1024 * Pi);
    // Two bands from 44 to 56 pixels off the centre line. The road is painted later and covers the
    // inner 2 pixels, so no gap shows between kerb and road.
    return std::abs(std::abs(p.y - centre) - 50) - 6;
  });
  dropShadow(img, coverage(road, 12), 0, 10, 12, 0.5f);
  img.paint(coverage(kerb), checker(20, hex(0xe0261a), hex(0xffffff)));
  img.paint(coverage(road), linear(0, 250, hex(0x474c5a), 0, 500, hex(0x2b2f3a)));
  Plane dash = fieldOf(w, h, [](Vec2 p) {
    const float centre = 380 - 110 * std::sin((p.x - 100) / 1024 * Pi);
    // 38 of 70 pixels are painted and 32 left free. The 2000 keeps the first argument positive,
    // because fmod returns the sign of that argument.
    const bool on = std::fmod(p.x + 2000, 70) < 38;
    // 1e4 counts as far outside the shape, so coverage paints nothing in the gaps.
    return on ? std::abs(p.y - centre) - 3 : 1e4f;
  });
  img.paint(coverage(dash), withAlpha(hex(0xffffff), 0.85f));
  // The cars are placed by hand: at x = 300 the centre line lies at about 317. Their angles lean
  // the way the road does, negative where it climbs to the right. A changed curve needs new
  // positions and angles here.
  carTop(img, {300, 317}, -0.18f, 120, hex(0xe0261a));
  carTop(img, {560, 285}, -0.02f, 120, hex(0x1d8fe0));
  carTop(img, {790, 300}, 0.16f, 120, hex(0x22b33a));
  studio.save(img, "menubg",
              "menu backdrop (track screen background): blue speed-striped sky "
              "over a curving track with three cars; opaque");
}

// ---- Instruction pictures -------------------------------------------------------------------

// Small loop of track seen from above with a chequered start line.
void trackLoop(Image& img, const Bounds& b) {
  const int w = img.width(), h = img.height();
  // b is the centre line of the road, not its outline: the road reaches 15 pixels to both sides
  // and the kerb 20, so leave that much room around b. Cars belong on the edges of b; with a lower
  // edge at 262, a car at y = 262 drives along the bottom straight.
  const Vec2 c = b.centre();
  const float hw = b.width() / 2, hh = b.height() / 2, r = hh * 0.9f;
  Plane outer = fieldOf(w, h, [=](Vec2 p) { return std::abs(sdRoundBox(p, c, hw, hh, r)) - 15; });
  Plane kerb = fieldOf(
      w, h, [=](Vec2 p) { return std::abs(std::abs(sdRoundBox(p, c, hw, hh, r)) - 17) - 3; });
  img.paint(coverage(outer, 3), ink());
  // The kerb lies 14 to 20 pixels off the centre line, and the road painted next covers the
  // innermost one.
  img.paint(coverage(kerb), checker(8, hex(0xe0261a), hex(0xffffff)));
  img.paint(coverage(outer), hex(0x3a3f4c));
  Plane dash = fieldOf(w, h, [=](Vec2 p) {
    const float d = std::abs(sdRoundBox(p, c, hw, hh, r)) - 1.5f;
    // atan2 starts at -pi, so a full turn is added to keep fmod positive. Dashes are measured by
    // angle, 0.12 out of 0.22 radians, and therefore get longer farther from the centre.
    const bool on = std::fmod(std::atan2(p.y - c.y, p.x - c.x) + 2 * Pi, 0.22f) < 0.12f;
    return on ? d : 1e4f;
  });
  img.paint(coverage(dash), withAlpha(hex(0xffffff), 0.7f));
  // Half sizes of 8 and 15 make the start line exactly span the 30 pixel road, in the middle of
  // the bottom straight.
  Plane line = fieldOf(w, h, [=](Vec2 p) { return sdRoundBox(p, {c.x, c.y + hh}, 8, 15, 0); });
  img.paint(coverage(line), checker(5, hex(0xffffff), hex(0x141726)));
}

// One row of the controls panel: an icon in a round badge and two lines of text.
void controlRow(Image& img, const Font& font, float x, float y, Color badge, const Plane& icon,
                const std::string& title, const std::string& detail) {
  const int w = img.width(), h = img.height();
  Plane disc = fieldOf(w, h, [=](Vec2 p) { return sdCircle(p, {x, y}, 30); });
  img.paint(coverage(disc, 3), ink());
  img.paint(coverage(disc), linear(0, y - 30, shade(badge, 1.3f), 0, y + 30, shade(badge, 0.75f)));
  gloss(img, disc, {x - 30, y - 30, x + 30, y + 30}, 3, 0.45f, 0.05f, 0.5f);
  // The icon is a field as large as the image, already centred on (x, y). It is not moved here, so
  // the caller has to build it at the point it passes for the badge.
  img.paint(coverage(icon, 2.5f), ink());
  img.paint(coverage(icon), hex(0xffffff));
  // The text starts 13 pixels beyond the badge's outline. In the controls panel it ends at 612 +
  // 46 + 315 = 973 at the latest, inside the panel's right edge at 992.
  label(img, font, title, x + 46, y - 11, 19, hex(0xffffff), -1, 3, 315);
  label(img, font, detail, x + 46, y + 16, 13, hex(0xb8c4e0), -1, 0, 315, 0.0f);
}

void controlsPanel(Image& img, const Font& font, bool survival) {
  const int w = img.width(), h = img.height();
  const Bounds b{560, 112, 992, 432};
  panel(img, font, b, hex(0x1d6fe0), "CONTROLS");
  // Steering: tilt the phone or hold the on-screen arrows.
  const float x = 612;
  Plane phone = iconPhone(w, h, {x, 186}, 42);
  Plane tilt = fieldOf(w, h, [=](Vec2 p) {
    const Vec2 d = p - Vec2{x, 186};
    const float a = std::atan2(d.y, d.x);
    // -Pi / 2 is up, so only an arc within 0.7 radians of it is kept, a curved stroke of radius 24
    // above the phone.
    if (std::abs(a + Pi / 2) > 0.7f) return 1e4f;
    return std::abs(std::hypot(d.x, d.y) - 24) - 2.5f;
  });
  controlRow(img, font, x, 186, hex(0x1d6fe0), unite(phone, tilt), "STEER: TILT OR TOUCH",
             "Tilt the phone, or hold the left / right arrows");
  Plane brake = fieldOf(w, h, [=](Vec2 p) {
    const Vec2 bc{x, 262};
    const float ring = std::abs(sdCircle(p, bc, 14)) - 3;
    // Bar and dot of an exclamation mark. Taking the smaller of two distances unites the shapes,
    // as in the return below.
    const float mark = std::min(sdSegment(p, {bc.x, bc.y - 8}, {bc.x, bc.y + 1}, 2.6f),
                                sdCircle(p, {bc.x, bc.y + 7}, 2.6f));
    const Vec2 d = p - bc;
    // Keeps the arcs at the left and right: points more than about 48 degrees off the horizontal
    // are put far outside. At radius 22 the arcs clear the ring, which ends at 17, and stay within
    // the badge of 30.
    const float arcs =
        std::abs(d.y) > std::abs(d.x) * 1.1f ? 1e4f : std::abs(std::hypot(d.x, d.y) - 22) - 2.5f;
    return std::min(std::min(ring, mark), arcs);
  });
  controlRow(img, font, x, 262, hex(0xd81f2a), brake, "BRAKE",
             "Hold to slow down for the tight corners");
  // Cutting a smaller flame out of the larger one leaves a hollow core, so the icon still reads as
  // a flame in plain white.
  Plane flame = cut(iconFlame(w, h, {x, 336}, 38), iconFlame(w, h, {x, 344}, 15));
  // survival changes this detail line and nothing else in the panel.
  controlRow(img, font, x, 336, hex(0xff6f12), flame, "TURBO",
             survival ? "Burst of speed; ram harder, but it uses energy"
                      : "Burst of speed; pickups fill the turbo gauge");
  label(img, font, "The car accelerates by itself", (b.x0 + b.x1) / 2, 400, 14, hex(0xffd23a), 0, 3,
        400, 0.0f);
}

void goalPanel(Image& img, const Font& font, Color accent, const std::vector<std::string>& lines) {
  const Bounds b{32, 112, 536, 432};
  panel(img, font, b, accent, "GOAL");
  // Lines are 30 apart, so a fourth one sits at 402 and a fifth would fall on the panel's lower
  // edge at 432. The space above 312 is left for the caller's drawing.
  float y = 312;
  for (const auto& line : lines) {
    label(img, font, line, 284, y, 16, hex(0xffffff), 0, 3, 470, 0.0f);
    y += 30;
  }
}

void instructionFrame(Image& img, const Font& font, const std::string& mode, Color accent) {
  screenBackground(img, shade(accent, 0.55f), hex(0x070b1f), 11);
  headline(img, font, mode, 512, 58, 52, hex(0xffffff), shade(accent, 1.3f), 900, 5);
  // "Tap to start" bar along the bottom.
  const int w = img.width(), h = img.height();
  // The bar spans 452 to 496 in y, below the two panels, which end at 432.
  Plane pill = fieldOf(w, h, [](Vec2 p) { return sdRoundBox(p, {512, 474}, 170, 22, 22); });
  img.paint(coverage(pill, 3), ink());
  img.paint(coverage(pill), linear(0, 452, hex(0x8df25c), 0, 496, hex(0x1fa83a)));
  gloss(img, pill, {342, 452, 682, 496}, 2, 0.45f, 0.05f, 0.5f);
  label(img, font, "TAP TO START", 512, 474, 20, hex(0xffffff), 0, 3);
}

void makeInstructionsCircuit(Studio& studio) {
  const int w = 1024, h = 512;
  Image img(w, h);
  const Color accent = hex(0xff6f12);
  instructionFrame(img, studio.font(), "CIRCUIT RACE", accent);
  goalPanel(img, studio.font(), accent,
            {"Drive all the laps of the circuit", "and cross the line FIRST to win!",
             "Beat it to open the next track."});
  trackLoop(img, {100, 186, 330, 262});
  carTop(img, {200, 262}, 0, 40, hex(0xe0261a));
  carTop(img, {150, 262}, 0, 40, hex(0x1d8fe0));
  // The car on the top straight is turned by Pi, opposite to the two at the bottom, so the three
  // drive round the loop in one direction.
  carTop(img, {290, 186}, Pi, 40, hex(0x22b33a));
  // Podium on the right of the loop.
  Emblem gold;
  gold.fill = linearStops(380, 170, 500, 270,
                          {{0.0f, hex(0xfff6b0)}, {0.4f, hex(0xffc928)}, {1.0f, hex(0xe08a00)}});
  gold.outlineWidth = 4;
  gold.shadowDy = 3;
  gold.bevelWidth = 4;
  drawEmblem(img, iconTrophy(w, h, {440, 206}, 80), gold);
  label(img, studio.font(), "1ST", 440, 266, 24, hex(0xffd23a), 0, 3);
  controlsPanel(img, studio.font(), false);
  studio.save(img, "instructions_circuit",
              "before a circuit race (RaceInst): finish the laps in "
              "first place; steering, brake and turbo; opaque");
}

void makeInstructionsTimeAttack(Studio& studio) {
  const int w = 1024, h = 512;
  Image img(w, h);
  const Color accent = hex(0x22b33a);
  instructionFrame(img, studio.font(), "TIME ATTACK", accent);
  goalPanel(img, studio.font(), accent,
            {"Finish all the laps before the",
             "clock runs out!  Every second counts:", "keep off the walls and use turbo."});
  trackLoop(img, {100, 186, 300, 262});
  carTop(img, {190, 262}, 0, 40, hex(0xe0261a));
  // Stopwatch.
  const Vec2 sc{430, 206};
  Plane body = fieldOf(w, h, [=](Vec2 p) { return sdCircle(p, sc, 52); });
  Plane crown = unite(fieldOf(w, h,
                              [=](Vec2 p) {
                                return sdRoundBox(p, {sc.x, sc.y - 62}, 12, 9, 3);
                              }),
                      fieldOf(w, h, [=](Vec2 p) {
                        return sdRoundBox(p, {sc.x + 42, sc.y - 42}, 7, 7, 2);
                      }));
  // Body and buttons are joined before painting, so they get one shadow, one outline and one
  // gradient without lines between them.
  Plane watch = unite(body, crown);
  dropShadow(img, coverage(watch, 4), 0, 5, 5, 0.5f);
  img.paint(coverage(watch, 4), ink());
  img.paint(coverage(watch), linear(0, sc.y - 70, hex(0xc3cad6), 0, sc.y + 52, hex(0x6d7686)));
  Plane face = fieldOf(w, h, [=](Vec2 p) { return sdCircle(p, sc, 42); });
  img.paint(coverage(face, 2), ink());
  img.paint(coverage(face), radial(sc.x - 10, sc.y - 14, 60, hex(0xffffff), hex(0xd9e2ef)));
  // Red wedge of the time already gone, ticks and hands.
  Plane wedge = intersect(face, fieldOf(w, h, [=](Vec2 p) {
                            const float a = std::atan2(p.x - sc.x, -(p.y - sc.y));
                            return (a >= 0 && a < 4.2f) ? -1.0f : 1.0f;
                          }));
  img.paint(coverage(wedge), withAlpha(hex(0xff3b30), 0.35f));
  for (int i = 0; i < 12; ++i) {
    const float a = i * Pi / 6;
    // This form measures angles clockwise from twelve: i = 0 gives (0, -1), straight up, and i = 3
    // gives (1, 0), to the right.
    const Vec2 d{std::sin(a), -std::cos(a)};
    // The ticks run from 33 to 38 pixels off the centre, inside the face, whose radius is 42.
    Plane tick =
        fieldOf(w, h, [=](Vec2 p) { return sdSegment(p, sc + d * 33, sc + d * 38, 1.6f); });
    img.paint(coverage(tick), ink());
  }
  Plane hand = fieldOf(w, h, [=](Vec2 p) {
    // Measured like the ticks, 4.2 radians is about 241 degrees, just past the eight. The small
    // circle below forms the hub.
    const Vec2 d{std::sin(4.2f), -std::cos(4.2f)};
    return std::min(sdSegment(p, sc, sc + d * 34, 3), sdCircle(p, sc, 6));
  });
  img.paint(coverage(hand), hex(0xd81f2a));
  gloss(img, face, {sc.x - 42, sc.y - 42, sc.x + 42, sc.y + 42}, 2, 0.5f, 0.0f, 0.45f);
  label(img, studio.font(), "0:45", 430, 278, 20, hex(0xff6b5c), 0, 3);
  controlsPanel(img, studio.font(), false);
  studio.save(img, "instructions_timeattack",
              "before a time-attack race (TiempoInst): finish the "
              "laps before the clock runs out; controls; opaque");
}

void makeInstructionsSurvival(Studio& studio) {
  const int w = 1024, h = 512;
  Image img(w, h);
  const Color accent = hex(0xd81f2a);
  instructionFrame(img, studio.font(), "SURVIVAL", accent);
  goalPanel(img, studio.font(), accent,
            {"Ram rivals from BEHIND or the SIDE", "until every one is taken down.",
             "Walls and driving into a car ahead", "drain your energy: keep it above zero!"});
  // Player ramming a rival from behind, with an impact burst.
  carTop(img, {120, 210}, 0, 70, hex(0x1d8fe0));
  // 178 is midway between the cars at 120 and 236. The burst is painted after the player's car and
  // before the rival, so it covers the nose of the one and lies under the tail of the other.
  Plane burst = iconBurst(w, h, {178, 210}, 70, 9, 0.55f, 0.2f);
  img.paint(coverage(burst, 3), ink());
  img.paint(coverage(burst), radial(178, 210, 35, hex(0xffffff), hex(0xffb000)));
  carTop(img, {236, 206}, -0.15f, 70, hex(0xe0261a));
  label(img, studio.font(), "TAKEDOWN!", 180, 262, 18, hex(0xffd23a), 0, 3);
  // Energy bar losing its charge.
  const Bounds bar{320, 190, 500, 222};
  Plane frame = fieldOf(w, h, [&](Vec2 p) {
    return sdRoundBox(p, bar.centre(), bar.width() / 2, bar.height() / 2, 10);
  });
  // The fill runs from x = 326 to 394, which is 68 of the frame's 180 pixels, so the bar looks
  // well under half full. It sits 6 pixels in from the left and 7 from the top and bottom.
  Plane fill = fieldOf(w, h, [&](Vec2 p) {
    return sdRoundBox(p, {bar.x0 + 40, bar.centre().y}, 34, 9, 7);
  });
  img.paint(coverage(frame, 3), ink());
  img.paint(coverage(frame), hex(0x1a1f2e));
  img.paint(coverage(fill), linear(bar.x0, 0, hex(0xd8200f), bar.x0 + 80, 0, hex(0xff8a1a)));
  gloss(img, fill, {bar.x0 + 6, bar.y0 + 7, bar.x0 + 74, bar.y1 - 7}, 1, 0.5f, 0.1f, 0.5f);
  label(img, studio.font(), "ENERGY", 410, 168, 15, hex(0xffffff), 0, 3);
  label(img, studio.font(), "WALL HIT = ENERGY LOST", 410, 250, 13, hex(0xff8a7a), 0, 3, 200, 0.0f);
  controlsPanel(img, studio.font(), true);
  studio.save(img, "instructions_survival",
              "before a survival race (SurvivalInst): ram rivals "
              "from behind or beside, energy drains on hits; controls; opaque");
}

}  // namespace

// The makers share no image or random sequence, so the order of these calls does not change the
// pictures.
void makeScreens(Studio& studio) {
  makeTitle(studio);
  makeWin(studio);
  makeLose(studio);
  makeLoading(studio);
  makeTapToStart(studio);
  makeMenuBackground(studio);
  makeInstructionsCircuit(studio);
  makeInstructionsTimeAttack(studio);
  makeInstructionsSurvival(studio);
}

}  // namespace art
