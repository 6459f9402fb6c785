// Pictures of the older, self-drawn menu: the career screen's banner, one icon per track and
// the credits.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "tools/art/icons.hpp"
#include "tools/art/pieces.hpp"
#include "tools/art/studio.hpp"
#include "tools/art/style.hpp"

namespace art {

namespace {

constexpr float Pi = 3.14159265358979f;

// The panel rectangle is given by its corners, which leaves 8 pixels free on the left, top and
// right and 12 at the bottom.
void makeCareerBanner(Studio& studio) {
  const int w = 1024, h = 256;
  Image img(w, h);
  panel(img, studio.font(), {8, 8, 1016, 244}, hex(0xff6f12), "CHOOSE A TRACK");
  label(img, studio.font(), "THEN PICK YOUR CAR AND PRESS START", 512, 226, 11, hex(0xb8c4e0), 0, 2,
        900, 0.0f);
  studio.save(img, "careerbg",
              "older menu's career screen (pistasFondoScreen): dark panel headed \"CHOOSE A "
              "TRACK\" behind the track icons; translucent");
}

// Stopwatch face: a ring with a crown and two hands.
Plane iconStopwatch(int w, int h, Vec2 c, float s) {
  const float r = s * 0.4f;
  return fieldOf(w, h, [=](Vec2 p) {
    // Taking the absolute distance to the circle and subtracting a half-width turns the disc into
    // a ring. For s = 120 the radius is 48 and the half-width 8.4, so the ring runs from 39.6 to
    // 56.4 pixels.
    const float ring = std::abs(sdCircle(p, c, r)) - s * 0.07f;
    const float crown = sdRoundBox(p, {c.x, c.y - r - s * 0.1f}, s * 0.09f, s * 0.07f, 2);
    const float minute = sdSegment(p, c, {c.x, c.y - r * 0.7f}, s * 0.045f);
    // y grows downwards, so the sine is subtracted to point the hand 30 degrees above the
    // horizontal, at two o'clock.
    const float second =
        sdSegment(p, c, {c.x + r * 0.55f * std::cos(-Pi / 6), c.y - r * 0.55f * std::sin(Pi / 6)},
                  s * 0.045f);
    // The minimum of several distances is their union, so the parts merge into one silhouette with
    // a common outline.
    return std::min({ring, crown, minute, second});
  });
}

// A loop of track seen from above: the circuit.
Plane iconCircuit(int w, int h, Vec2 c, float s) {
  const float hw = s * 0.46f, hh = s * 0.28f;
  return fieldOf(w, h, [=](Vec2 p) {
    // A corner radius of almost the full half-height makes the ends nearly semicircular.
    const float loop = std::abs(sdRoundBox(p, c, hw, hh, hh * 0.95f)) - s * 0.07f;
    // The bar is taller than the track is wide, 14.4 against 8.4 pixels to each side for s = 120.
    // It has to stick out, since in a union a shorter bar would vanish inside the loop.
    const float line = sdRoundBox(p, {c.x, c.y + hh}, s * 0.03f, s * 0.12f, 1);
    return std::min(loop, line);
  });
}

using IconFn = std::function<Plane(int w, int h, Vec2 c, float s)>;

// One row of the icon table. The number appears on the tile and in the file names, mode is the
// printed label, and icon returns a distance field for a given canvas size, centre and icon size.
struct TrackIcon {
  int number;
  std::string mode;
  Color colour;
  IconFn icon;
};

// A square tile in the mode's colour with its pictogram, the track number and the mode's
// name; bold and bright, since the menu draws it faded.
Image drawTrackIcon(const Studio& studio, const TrackIcon& t, bool pressed) {
  const int w = 256, h = 256;
  Image img(w, h);
  // Pressing moves the centre c down by 5, and the tile, pictogram and lettering are all placed
  // relative to c, so they sink together. With its 5-pixel outline the pressed tile ends at y =
  // 246, still inside the 256-pixel picture.
  const float sink = pressed ? 5 : 0, dim = pressed ? 0.8f : 1.0f;
  const Vec2 c{128, 124 + sink};
  Plane tile = fieldOf(w, h, [&](Vec2 p) { return sdRoundBox(p, c, 112, 112, 28); });
  dropShadow(img, coverage(tile, 5), 0, pressed ? 2 : 6, pressed ? 3.0f : 6.0f, 0.55f);
  // Paint order matters: the tile grown by 5 goes down in ink first, then the tile itself covers
  // all but a 5-pixel rim.
  img.paint(coverage(tile, 5), ink());
  // The gradient factors are 1.35, 1 and 0.6 at rest, and 1.08, 0.8 and 0.48 when pressed.
  img.paint(coverage(tile), linearStops(0, c.y - 112, 0, c.y + 112,
                                        {{0.0f, shade(t.colour, 1.35f * dim)},
                                         {0.55f, shade(t.colour, dim)},
                                         {1.0f, shade(t.colour, 0.6f * dim)}}));
  bevel(img, tile, 6, pressed ? 0.25f : 0.5f, 0.3f);
  gloss(img, tile, {c.x - 112, c.y - 112, c.x + 112, c.y + 112}, 6, pressed ? 0.25f : 0.45f, 0.05f,
        0.45f);

  Emblem mark;
  mark.fill = linear(0, c.y - 80, hex(0xffffff), 0, c.y + 40, hex(0xdfe8f5));
  mark.outlineWidth = 5;
  mark.bevelWidth = 0;
  mark.glossTop = 0;
  mark.glossBottom = 0;
  drawEmblem(img, t.icon(w, h, {c.x, c.y - 22}, 120), mark);
  headline(img, studio.font(), std::to_string(t.number), c.x + 78, c.y - 78, 34, hex(0xffffff),
           hex(0xffd23a), 60, 5, 0.1f);
  label(img, studio.font(), t.mode, c.x, c.y + 72, 24, hex(0xffffff), 0, 4, 200);
  return img;
}

void makeTrackIcons(Studio& studio) {
  // The number must be unique, because it forms the file names, such as track1_normal and
  // track1_pressed. The burst is wrapped in a lambda since it takes more arguments than IconFn
  // passes.
  const TrackIcon icons[] = {
      {1, "CIRCUIT", hex(0xff6f12), iconCircuit},
      {2, "TIME ATTACK", hex(0x1fa83a), iconStopwatch},
      {3, "SURVIVAL", hex(0xd81f2a),
       [](int w, int h, Vec2 c, float s) { return iconBurst(w, h, c, s, 9, 0.55f, 0.2f); }},
  };
  for (const TrackIcon& t : icons) {
    const std::string name = "track" + std::to_string(t.number);
    const std::string use = "older menu's career screen: icon of track " +
                            std::to_string(t.number) + " (" + t.mode + ")";
    studio.save(drawTrackIcon(studio, t, false), name + "_normal", use + ", normal");
    studio.save(drawTrackIcon(studio, t, true), name + "_pressed",
                use + ", pressed (sunk in, darker)");
  }
}

void makeCredits(Studio& studio) {
  const int w = 1024, h = 512;
  Image img(w, h);
  screenBackground(img, hex(0x1a3c8c), hex(0x0a1230), 17);
  headline(img, studio.font(), "CREDITS", 512, 70, 60, hex(0xfff27a), hex(0xff7a12), 700, 6);
  const struct {
    const char* role;
    const char* who;
  } lines[] = {
      {"GAME DESIGN AND CODE", "THE TURBO RALLY TEAM"},
      {"CARS, TRACKS AND PICTURES", "DRAWN FROM CODE BY OUR OWN TOOLS"},
      {"ENGINE SOUNDS AND MUSIC", "SYNTHESISED BY OUR OWN TOOLS"},
      {"THANKS FOR PLAYING!", "SEE YOU ON THE GRID"},
  };
  float y = 160;
  for (const auto& l : lines) {
    label(img, studio.font(), l.role, 512, y, 18, hex(0xffd23a), 0, 3, 900, 0.0f);
    label(img, studio.font(), l.who, 512, y + 34, 26, hex(0xffffff), 0, 3, 900, 0.0f);
    y += 86;
  }
  carTop(img, {140, 450}, 0, 110, hex(0xe0261a));
  carTop(img, {884, 450}, Pi, 110, hex(0x1d8fe0));
  studio.save(img, "credits",
              "older menu's credits (creditsImage): who made the game, over the menus' blue "
              "backdrop; opaque");
}

}  // namespace

// Entry point for this group of pictures. Each maker draws on fresh images and hands them to
// studio.save(), so no picture depends on another.
void makeClassicMenu(Studio& studio) {
  makeCareerBanner(studio);
  makeTrackIcons(studio);
  makeCredits(studio);
}

}  // namespace art
