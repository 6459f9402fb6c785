// Race-screen pictures: countdown, turbo gauge, popup icons, sparks and the touch controls.
#include <cmath>

#include "tools/art/icons.hpp"
#include "tools/art/noise.hpp"
#include "tools/art/studio.hpp"
#include "tools/art/style.hpp"

namespace art {

namespace {

constexpr float Pi = 3.14159265358979f;

// One countdown cell: a huge glowing numeral in its own colours.
void drawCountdownCell(Image& img, const Font& font, const std::string& text, float cy, Color light,
                       Color deep, Color glowColour) {
  const int w = img.width(), h = img.height();
  // Text of more than one character gets a smaller cap height, 112 instead of 176, so that "GO!"
  // needs less shrinking to fit the 206-pixel width.
  const float cap = text.size() > 1 ? 112.0f : 176.0f;
  Shape s = centredText(font, text, w / 2.0f, cy, cap, 206, 0.1f, 2);
  Plane sdf = shapeField(w, h, s, 40);
  // Both glows start from the numeral grown by 10 pixels, so their light begins outside its dark
  // outline: a wide one first, then a tighter one.
  const Plane halo = coverage(sdf, 10);
  glow(img, halo, 16, glowColour, 1.3f);
  glow(img, halo, 6, withAlpha(glowColour, 1), 0.6f);
  Emblem e;
  e.fill = linearStops(0, cy - cap / 2, 0, cy + cap / 2,
                       {{0.0f, hex(0xffffff)}, {0.3f, light}, {1.0f, deep}});
  e.outline = ink();
  e.outlineWidth = 8;
  e.shadowDy = 6;
  e.shadowSigma = 4;
  e.shadowOpacity = 0.5f;
  e.bevelWidth = 6;
  e.glossTop = 0.55f;
  e.glossBottom = 0.1f;
  e.glossSplit = 0.45f;
  // A thin white keyline outside the dark outline makes the numeral pop against any scenery.
  img.paint(coverage(sdf, 11), withAlpha(hex(0xffffff), 0.9f));
  // Drawn after the white layer, which reaches 11 pixels out. The emblem's own outline covers the
  // inner 8, leaving a white line about 3 pixels wide.
  drawEmblem(img, sdf, e);
}

void makeCountdown(Studio& studio) {
  const int cell = 256;
  Image img(cell, cell * 4);
  // Rows from the top of the picture; the countdown picks one quarter by its vertical offset
  // measured from the bottom (0 = "3", 0.75 = "2", 0.5 = "1", 0.25 = "GO!").
  struct Cell {
    // The position in this table decides which numeral each vertical offset shows, so the rows
    // must not be reordered on their own.
    const char* text;
    Color light, deep, glow;
  } rows[] = {{"2", hex(0xffc14d), hex(0xff6a00), hex(0xff8a1a, 0.8f)},
              {"1", hex(0xfff176), hex(0xffb300), hex(0xffd21a, 0.8f)},
              {"GO!", hex(0xa6ff6b), hex(0x1fbf3a), hex(0x5cff4d, 0.8f)},
              {"3", hex(0xff8a7a), hex(0xe0182a), hex(0xff3b30, 0.8f)}};
  for (int i = 0; i < 4; ++i) {
    // Each cell is drawn in its own image, so its glow is cut off at the cell border and cannot
    // spill into the neighbouring numeral. Row i then starts at y = i * 256.
    Image one(cell, cell);
    drawCountdownCell(one, studio.font(), rows[i].text, cell / 2.0f, rows[i].light, rows[i].deep,
                      rows[i].glow);
    img.blit(one, 0, i * cell);
  }
  studio.save(img, "countdown",
              "start countdown, four 256x256 cells stacked; top to bottom 2, 1, GO!, 3, so that "
              "tiling (1, 0.25) with vertical offsets 0, 0.75, 0.5, 0.25 (measured from the "
              "bottom) shows 3, 2, 1, GO!");
}

// The gauge channel shared by the empty bar and its fill, so the two line up exactly.
Plane gaugeChannel(int w, int h, float inset) {
  // For w = 512, h = 64 and inset = 12, r is 20 and the box runs from x = -28 to 500. Its rounded
  // left end lies wholly outside the picture, which leaves a straight channel at x = 0.
  const float r = h / 2.0f - inset;
  return fieldOf(w, h, [=](Vec2 p) {
    // Flat on the left, where the bar tucks under the border piece; round on the right.
    const float box =
        sdRoundBox(p, {w / 2.0f - r, h / 2.0f}, w / 2.0f + r - inset, h / 2.0f - inset, r);
    // The maximum of two distances is their intersection; -p.x is negative right of x = 0, so it
    // trims the box to the picture's left edge.
    return std::max(box, -p.x);
  });
}

// Draws the three pieces of the gauge, each in its own block and image. The shared frame and
// channelInset values keep their edges aligned, so a change to either affects more than one piece.
void makeGauge(Studio& studio) {
  const int w = 512, h = 64;
  const float frame = 5, channelInset = 12;
  {
    Image img(w, h);
    Plane outer = gaugeChannel(w, h, frame);
    // The frame starts 5 pixels in and the ink grows it by 4, which leaves one free pixel at the
    // top and bottom.
    img.paint(coverage(outer, frame - 1), ink());
    img.paint(coverage(outer), linear(0, frame, hex(0x5a6275), 0, h - frame, hex(0x2a2f3d)));
    bevel(img, outer, 3, 0.35f, 0.3f);
    Plane channel = gaugeChannel(w, h, channelInset);
    img.paint(coverage(channel, 1.5f), withAlpha(ink(), 0.8f));
    img.paint(coverage(channel),
              linear(0, channelInset, hex(0x0d0f17), 0, h - channelInset, hex(0x262b3a)));
    // Inner shadow under the top lip of the channel.
    img.paint(subtract(coverage(channel), blur(shift(coverage(channel), 0, 4), 2.5f)),
              withAlpha(hex(0x000000), 0.6f));
    // Faint tick marks every tenth of the bar.
    Plane ticks(w, h);
    // The spacing is (512 - 32) / 10 = 48 pixels, so the ticks stand at x = 48 to 432, clear of
    // the rounded right end.
    for (int i = 1; i < 10; ++i) {
      const float x = i * (w - h / 2.0f) / 10.0f;
      Plane t = fieldOf(w, h, [&](Vec2 p) { return sdRoundBox(p, {x, h / 2.0f}, 1.2f, 9, 1); });
      ticks = maxOf(ticks, coverage(t));
    }
    // The channel shrunk by one pixel trims the ticks, so they do not touch its rim.
    img.paint(multiply(ticks, coverage(channel, -1)), withAlpha(hex(0xffffff), 0.12f));
    studio.save(img, "gauge_empty",
                "turbo/energy gauge background (progressBarEmpty); flat left "
                "end tucks under gauge_border, round right end");
  }
  {
    Image img(w, h);
    Plane channel = gaugeChannel(w, h, channelInset);
    img.paint(coverage(channel), linearStops(0, 0, w, 0,
                                             {{0.0f, hex(0xd8200f)},
                                              {0.35f, hex(0xff6a00)},
                                              {0.75f, hex(0xffb000)},
                                              {1.0f, hex(0xfff25c)}}));
    // Slanted bands of heat moving along the bar.
    Plane bands(w, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // One band repeats every 28 pixels, and each row down moves the pattern 0.8 pixels to the
        // left, which gives the slant. In row 0 the band peaks at x = 7 and is dark at x = 21.
        const float u = (x + y * 0.8f) / 28.0f;
        bands.at(x, y) = 0.5f + 0.5f * std::sin(u * 2 * Pi);
      }
    }
    // Scaling limits the white to 16 percent, and multiplying by the channel keeps the bands
    // inside the bar.
    img.paint(multiply(scaled(bands, 0.16f), coverage(channel)), hex(0xffffff));
    // Hot core line along the middle and a glossy top.
    img.paint(multiply(coverage(channel, -3),
                       fieldOf(w, h,
                               [&](Vec2 p) {
                                 // Here fieldOf yields a mask, not a distance: it peaks at 0.35 on
                                 // y = 35.2 and falls to zero 7 pixels above and below.
                                 return std::max(0.0f, 1 - std::abs(p.y - h * 0.55f) / 7.0f) *
                                        0.35f;
                               })),
              hex(0xfffbe0));
    gloss(img, channel, {0, channelInset, static_cast<float>(w), h - channelInset}, 2, 0.55f, 0.15f,
          0.45f);
    bevel(img, channel, 3, 0.2f, 0.35f);
    studio.save(img, "gauge_full",
                "turbo/energy gauge fill (progressBarFull), red to yellow "
                "flame gradient inside the same channel as gauge_empty");
  }
  {
    const int bw = 128;
    Image img(bw, h);
    const float r = h / 2.0f - 1;
    // Round badge on the left joined to a straight collar that runs under the bar.
    Plane badge = fieldOf(bw, h, [=](Vec2 p) { return sdCircle(p, {r + 1, h / 2.0f}, r - 4); });
    // The collar runs from x = 29 to 138. It starts well inside the badge, which reaches x = 59,
    // so no gap opens, and its rounded right end falls beyond the 128-pixel picture, leaving a
    // flat cut.
    Plane collar = fieldOf(bw, h, [=](Vec2 p) {
      return sdRoundBox(p, {(r + bw) / 2.0f + 4, h / 2.0f}, (bw - r) / 2.0f + 6,
                        h / 2.0f - frame - 4, 4);
    });
    // The ink outline follows the united shape, so no dark line separates the parts. The badge is
    // painted after the collar to cover the overlap.
    Plane shape = unite(badge, collar);
    img.paint(coverage(shape, 4), ink());
    img.paint(coverage(collar), linear(0, frame, hex(0x5a6275), 0, h - frame, hex(0x2a2f3d)));
    img.paint(coverage(badge),
              linearStops(0, 4, 0, h - 4,
                          {{0.0f, hex(0xffd04a)}, {0.5f, hex(0xff6f12)}, {1.0f, hex(0xb83a06)}}));
    bevel(img, badge, 4, 0.5f, 0.35f);
    gloss(img, badge, {5, 5, 2 * r - 3, h - 5.0f}, 3, 0.5f, 0.05f, 0.5f);
    Emblem flame;
    flame.fill = linear(0, 14, hex(0xffffff), 0, h - 12, hex(0xffe082));
    flame.outlineWidth = 3;
    flame.shadowDy = 2;
    flame.shadowSigma = 1.5f;
    flame.bevelWidth = 0;
    flame.glossTop = 0;
    flame.glossBottom = 0;
    drawEmblem(img, iconFlame(bw, h, {r + 1, h / 2.0f + 1}, 36), flame);
    // Copies the flame's settings and then removes the outline and shadow, so the small inner
    // flame reads as part of the larger one.
    Emblem core = flame;
    core.fill = linear(0, 30, hex(0xff9a1a), 0, h - 16, hex(0xff4d00));
    core.outlineWidth = 0;
    core.shadowOpacity = 0;
    drawEmblem(img, iconFlame(bw, h, {r + 1, h / 2.0f + 7}, 17), core);
    studio.save(img, "gauge_border",
                "left end piece of the gauge (progressBarEmptyBorde): flame "
                "badge with a collar; let the bar overlap the collar");
  }
}

void makeAward(Studio& studio) {
  const int s = 128;
  Image img(s, s);
  const Vec2 c{64, 66};
  // Rays behind the trophy.
  Plane rays(s, s);
  for (int y = 0; y < s; ++y) {
    for (int x = 0; x < s; ++x) {
      const float a = std::atan2(y + 0.5f - c.y, x + 0.5f - c.x);
      const float d = std::hypot(x + 0.5f - c.x, y + 0.5f - c.y);
      // The cosine peaks 12 times per turn. Scaling and clamping gives full strength above 0.83
      // and nothing below 0.5, so each ray is 10 degrees wide in a 30-degree step, with soft
      // sides.
      const float ray = std::clamp(std::cos(a * 12) * 3 - 1.5f, 0.0f, 1.0f);
      // The rays fade with distance and reach zero 62 pixels from the centre, just short of the
      // picture's edge.
      rays.at(x, y) = ray * std::clamp(1 - d / 62, 0.0f, 1.0f);
    }
  }
  img.paint(scaled(rays, 0.55f), hex(0xfff2a8));
  Plane cup = iconTrophy(s, s, c, 96);
  Emblem e;
  e.fill = linearStops(20, 20, 100, 110,
                       {{0.0f, hex(0xfff6b0)},
                        {0.35f, hex(0xffc928)},
                        {0.7f, hex(0xe08a00)},
                        {1.0f, hex(0xffcf40)}});
  e.outlineWidth = 4;
  e.shadowDy = 3;
  e.bevelWidth = 4;
  e.glossTop = 0.6f;
  e.glossBottom = 0.1f;
  drawEmblem(img, cup, e);
  // Starts from the cup's emblem and drops its shadow, bevel and gloss, so the star looks printed
  // on the cup.
  Emblem st = e;
  st.fill = linear(0, 30, hex(0xffffff), 0, 60, hex(0xffe9a0));
  st.outlineWidth = 2.5f;
  st.shadowOpacity = 0;
  st.bevelWidth = 0;
  st.glossTop = 0;
  st.glossBottom = 0;
  drawEmblem(img, shapeField(s, s, star({c.x, 44}, 15, 6.5f, 5), 16), st);
  // Twinkles.
  for (const Vec2 p : {Vec2{22, 30}, Vec2{106, 24}, Vec2{104, 84}}) {
    Plane tw = shapeField(s, s, star(p, 9, 2, 4), 12);
    img.paint(coverage(tw, 1.5f), withAlpha(ink(), 0.6f));
    img.paint(coverage(tw), hex(0xffffff));
  }
  studio.save(img, "award", "popup icon \"award\": gold trophy with a star and rays");
}

void makeTakedown(Studio& studio) {
  const int s = 128;
  Image img(s, s);
  const Vec2 c{64, 64};
  // Three bursts of decreasing size are painted from the largest to the smallest, so each one
  // remains visible as a coloured border around the next.
  Plane outer = iconBurst(s, s, c, 122, 12, 0.62f, 0.1f);
  Plane mid = iconBurst(s, s, c, 90, 10, 0.6f, 0.35f);
  Plane core = iconBurst(s, s, c, 54, 8, 0.55f, 0.05f);
  dropShadow(img, coverage(outer, 3), 0, 3, 3, 0.45f);
  img.paint(coverage(outer, 3), ink());
  img.paint(coverage(outer), radial(c.x, c.y, 62, hex(0xff5a1a), hex(0xc8120c)));
  img.paint(coverage(mid, 2), withAlpha(ink(), 0.35f));
  img.paint(coverage(mid), radial(c.x, c.y, 46, hex(0xffd23a), hex(0xff7a12)));
  img.paint(coverage(core), radial(c.x, c.y, 28, hex(0xffffff), hex(0xfff27a)));
  bevel(img, outer, 3, 0.35f, 0.3f);
  // Flying debris shards.
  Rng rng(9);
  for (int i = 0; i < 7; ++i) {
    // Seven even steps are about 0.9 radians apart, and the jitter is at most 0.3 either way, so
    // neighbouring shards keep at least 0.3 radians between them.
    const float a = i * 2 * Pi / 7 + rng.range(-0.3f, 0.3f);
    const float d = rng.range(40, 52);
    const Vec2 p{c.x + d * std::cos(a), c.y + d * std::sin(a)};
    Shape shard = polygon({{-5, -3}, {6, -1}, {1, 5}});
    // The shard is defined around the origin, so it must be turned before it is moved; the other
    // order would swing it around the picture's corner.
    shard.transform(rotation(rng.range(0, 6.28f))).transform(translation(p.x, p.y));
    Plane f = shapeField(s, s, shard, 8);
    img.paint(coverage(f, 1.5f), ink());
    img.paint(coverage(f), hex(0x9aa3b5));
  }
  Shape word = centredText(studio.font(), "BAM!", c.x, c.y + 2, 24, 80, 0.15f, 0);
  // Moves the word to the origin, tilts it and moves it back, so that it turns about the burst's
  // centre.
  word.transform(translation(-c.x, -c.y))
      .transform(rotation(-0.18f))
      .transform(translation(c.x, c.y));
  Emblem e;
  e.fill = linear(0, 50, hex(0xffffff), 0, 78, hex(0xffe3c2));
  e.outline = hex(0x7a0a06);
  e.outlineWidth = 3.5f;
  e.shadowDy = 2;
  e.bevelWidth = 0;
  e.glossTop = 0;
  e.glossBottom = 0;
  drawEmblem(img, shapeField(s, s, word, 12), e);
  studio.save(img, "Takedown", "popup icon \"Takedown\": red and yellow crash burst with debris");
}

void makeSpark(Studio& studio) {
  const int s = 64;
  Image img(s, s);
  Plane core(s, s), halo(s, s), flare(s, s);
  for (int y = 0; y < s; ++y) {
    for (int x = 0; x < s; ++x) {
      // Rescales the position so that the centre is 0 and each edge is 1, which makes the falloffs
      // below independent of the pixel size.
      const float dx = (x + 0.5f - 32) / 32, dy = (y + 0.5f - 32) / 32;
      const float d = std::hypot(dx, dy);
      core.at(x, y) = std::exp(-d * d * 40);
      // The Gaussian alone would still be visible at the border. The factor 1 - d brings it to
      // exactly zero at d = 1, so the particle shows no square edge; at d = 0.5 the halo is 0.22 *
      // 0.5 = 0.11.
      halo.at(x, y) = std::exp(-d * d * 6) * std::clamp(1 - d, 0.0f, 1.0f);
      // Thin cross flare for a twinkle.
      flare.at(x, y) =
          (std::exp(-dy * dy * 900) + std::exp(-dx * dx * 900)) * std::exp(-d * d * 5) * 0.6f;
    }
  }
  // The layers add up, so the middle gets the light of all three and becomes the brightest spot.
  img.paint(halo, hex(0xff8a1a), Blend::Add);
  img.paint(flare, hex(0xffd27a), Blend::Add);
  img.paint(core, hex(0xfffbe8), Blend::Add);
  studio.save(img, "spark",
              "additive spark particle: white-hot core, orange halo, cross flare; "
              "black where transparent");
}

// A round, see-through touch control with a white rim and icon.
void drawTouchControl(Studio& studio, const std::string& name, Color tint, const Plane& icon,
                      const std::string& label, const std::string& use) {
  const int s = 256;
  Image img(s, s);
  const Vec2 c{128, 128};
  Plane disc = fieldOf(s, s, [&](Vec2 p) { return sdCircle(p, c, 112); });
  img.paint(coverage(disc), radial(c.x, c.y - 40, 160, withAlpha(shade(tint, 1.1f), 0.5f),
                                   withAlpha(shade(tint, 0.35f), 0.55f)));
  // The rim covers radii 105 to 115 and so straddles the disc's edge at 112, hiding the seam
  // between them.
  Plane rim = fieldOf(s, s, [&](Vec2 p) { return std::abs(sdCircle(p, c, 110)) - 5; });
  img.paint(coverage(rim, 2), withAlpha(ink(), 0.45f));
  img.paint(coverage(rim), withAlpha(hex(0xffffff), 0.85f));
  gloss(img, disc, {16, 16, 240, 240}, 12, 0.28f, 0.02f, 0.48f);
  const Plane iconMask = coverage(icon);
  // The ink goes down first, grown by 4 pixels, and the white icon on top leaves it as a soft
  // border that keeps the icon readable on bright scenery.
  img.paint(coverage(icon, 4), withAlpha(ink(), 0.5f));
  img.paint(iconMask, withAlpha(hex(0xffffff), 0.92f));
  // The steering arrows pass an empty label and get no text.
  if (!label.empty()) {
    Shape t = centredText(studio.font(), label, c.x, 190, 24, 150, 0.1f, 1.5f);
    Plane f = shapeField(s, s, t, 8);
    img.paint(coverage(f, 3), withAlpha(ink(), 0.5f));
    img.paint(coverage(f), withAlpha(hex(0xffffff), 0.92f));
  }
  studio.save(img, name, use);
}

void makeTouchControls(Studio& studio) {
  const int s = 256;
  // The two arrow centres, x = 124 and 132, mirror each other about the disc's middle at 128.
  drawTouchControl(studio, "touch_left", hex(0x1d6fe0), iconArrow(s, s, {124, 128}, 130, -1), "",
                   "on-screen steer-left control, see-through");
  drawTouchControl(studio, "touch_right", hex(0x1d6fe0), iconArrow(s, s, {132, 128}, 130, 1), "",
                   "on-screen steer-right control, see-through");
  // Brake: the dashboard brake light, an exclamation mark in a ring between two arcs.
  const Vec2 bc{128, 106};
  // The ring spans radii 31 to 45 and the arcs 56 to 68, which leaves a gap of 11 pixels. Their
  // centre is raised to y = 106 to make room for the label at y = 190.
  Plane ring = fieldOf(s, s, [&](Vec2 p) { return std::abs(sdCircle(p, bc, 38)) - 7; });
  Plane arcs = fieldOf(s, s, [&](Vec2 p) {
    const Vec2 d = p - bc;
    // Returns a distance far outside for directions steeper than about 48 degrees, which leaves
    // only the left and right arcs. The value jumps at the cut, so growing the field thickens the
    // arcs but does not lengthen them.
    if (std::abs(d.y) > std::abs(d.x) * 1.1f) return 1e4f;
    return std::abs(std::hypot(d.x, d.y) - 62) - 6;
  });
  // The stem's rounded end stops 10.5 pixels below the centre and the dot begins at 12.5, so the
  // two stay apart by 2 pixels.
  Plane mark = fieldOf(s, s, [&](Vec2 p) {
    return std::min(sdSegment(p, {bc.x, bc.y - 20}, {bc.x, bc.y + 4}, 6.5f),
                    sdCircle(p, {bc.x, bc.y + 19}, 6.5f));
  });
  drawTouchControl(studio, "touch_brake", hex(0xd81f2a), unite(unite(ring, arcs), mark), "BRAKE",
                   "on-screen brake control, see-through red with the brake-light sign");
  // The smaller flame is cut out of the larger, so the orange disc shows through the middle of the
  // icon.
  drawTouchControl(studio, "touch_turbo", hex(0xff6f12),
                   cut(iconFlame(s, s, {128, 108}, 124), iconFlame(s, s, {128, 128}, 54)), "TURBO",
                   "on-screen turbo control, see-through orange with a flame");
}

}  // namespace

// Entry point for the race-screen pictures. Each maker works on its own images and shares only the
// studio, which supplies the font and receives the finished pictures.
void makeHud(Studio& studio) {
  makeCountdown(studio);
  makeGauge(studio);
  makeAward(studio);
  makeTakedown(studio);
  makeSpark(studio);
  makeTouchControls(studio);
}

}  // namespace art
