// Picture buttons: a glossy slab on a darker base that sinks in when pressed and greys out when
// unusable. Every button comes as NAME_normal, NAME_pressed and NAME_disabled.
#include <cmath>
#include <functional>

#include "tools/art/icons.hpp"
#include "tools/art/studio.hpp"
#include "tools/art/style.hpp"

namespace art {

namespace {

// The face fades from light at the top to base further down; lip colours the side of the slab that
// shows below the face.
struct Palette {
  Color light, base, lip;
};

const Palette Green{hex(0x8df25c), hex(0x1fa83a), hex(0x0e6b25)};
const Palette Orange{hex(0xffd04a), hex(0xff6f12), hex(0xa8400a)};
const Palette Blue{hex(0x6fd6ff), hex(0x1d6fe0), hex(0x103f8f)};
const Palette Red{hex(0xff7a6e), hex(0xd81f2a), hex(0x801018)};
const Palette Purple{hex(0xd79bff), hex(0x8333db), hex(0x4f1a8f)};
const Palette Teal{hex(0x72f2e0), hex(0x0fa3a0), hex(0x075e63)};

using IconFn = std::function<Plane(int w, int h, Vec2 c, float s)>;

enum class State { Normal, Pressed, Disabled };

// The name is the stem of the saved image names, and use becomes the start of the description
// saved with each image.
struct Button {
  std::string name;
  int width, height;
  Palette palette;
  std::string label;  // empty for icon-only buttons
  IconFn icon;        // may be empty for text-only buttons
  std::string use;
};

// Paints from back to front: shadow, outline, base, face, then icon and lettering. Later layers
// cover earlier ones, so the order matters.
Image drawButton(const Studio& studio, const Button& b, State state) {
  const int w = b.width, h = b.height;
  Image img(w, h);
  const bool pressed = state == State::Pressed;
  const float margin = 8, lip = 9, shadowRoom = 5;
  // At the height of 128 the slab runs from 8 to 115 and the face is 98 high. The room left below
  // holds the outline and the shifted shadow.
  const float slabTop = margin, slabBottom = h - margin - shadowRoom;
  const float faceH = slabBottom - slabTop - lip;
  // A pressed face moves down by 6 of the 9 units of lip, so 3 units of the base still show
  // beneath it.
  const float sink = pressed ? lip - 3 : 0;
  const float faceTop = slabTop + sink;
  const float cx = w / 2.0f, hw = w / 2.0f - margin, hh = faceH / 2;
  const float radius = std::min(hh, 30.0f);
  const Vec2 faceC{cx, faceTop + hh};
  // Leaves out sink on purpose: the base stays put while the face moves, which is what makes the
  // button look pushed in.
  const Vec2 baseC{cx, slabTop + lip + hh};

  Plane face = fieldOf(w, h, [&](Vec2 p) { return sdRoundBox(p, faceC, hw, hh, radius); });
  Plane base = fieldOf(w, h, [&](Vec2 p) { return sdRoundBox(p, baseC, hw, hh, radius); });
  // Shadow and outline are drawn from the union, so face and base share one silhouette with no
  // dark line between them.
  Plane slab = unite(face, base);
  const float outline = 4;

  // Ground shadow, tighter when the button is pushed down.
  dropShadow(img, coverage(slab, outline), 0, pressed ? 2 : 4, pressed ? 2.5f : 4.0f, 0.5f);
  // The ink reaches 4 units beyond the slab; painting the slab over it leaves just that rim
  // visible.
  img.paint(coverage(slab, outline), ink());
  img.paint(coverage(slab),
            linear(0, baseC.y, b.palette.lip, 0, baseC.y + hh, shade(b.palette.lip, 0.7f)));

  const float dim = pressed ? 0.82f : 1.0f;
  img.paint(coverage(face), linearStops(0, faceTop, 0, faceTop + faceH,
                                        {{0.0f, shade(b.palette.light, dim)},
                                         {0.55f, shade(b.palette.base, dim)},
                                         {1.0f, shade(b.palette.base, dim * 0.85f)}}));
  bevel(img, face, 5, pressed ? 0.25f : 0.5f, 0.3f);
  gloss(img, face, {cx - hw, faceTop, cx + hw, faceTop + faceH}, 5, pressed ? 0.28f : 0.5f,
        pressed ? 0.04f : 0.1f, 0.46f);

  // Icon and lettering in white with the game's dark outline.
  Emblem content;
  // The gradient is measured from faceTop, so the shading of the lettering sinks together with the
  // face.
  content.fill = linear(0, faceTop + faceH * 0.2f, hex(0xffffff), 0, faceTop + faceH * 0.85f,
                        hex(pressed ? 0xc9d3e0 : 0xe3ebf5));
  content.outlineWidth = 3.5f;
  content.shadowDy = 3;
  content.shadowSigma = 1.5f;
  content.shadowOpacity = 0.35f;
  content.bevelWidth = 0;
  content.glossTop = 0;
  content.glossBottom = 0;

  // Text width for a button without an icon, 204 at a width of 256. The icon branches below
  // replace it with the space that remains beside the icon.
  const float inner = 2 * hw - 2 * radius * 0.6f;
  // A button with an empty label must have an icon, because calling an empty std::function throws.
  if (b.label.empty()) {
    drawEmblem(img, b.icon(w, h, faceC, faceH * 0.72f), content);
  } else {
    float textCx = cx, textW = inner;
    if (b.icon && w >= 400) {
      // Wide menu buttons carry their icon in a sunken round badge.
      const float r = faceH * 0.36f;
      const Vec2 badge{cx - hw + radius * 0.35f + r + 6, faceC.y};
      Plane disc = fieldOf(w, h, [&](Vec2 p) { return sdCircle(p, badge, r); });
      img.paint(coverage(disc, 1.5f), withAlpha(ink(), 0.35f));
      img.paint(coverage(disc), linear(0, badge.y - r, shade(b.palette.base, 0.7f * dim), 0,
                                       badge.y + r, shade(b.palette.light, 0.8f * dim)));
      bevel(img, grown(disc, 0), 4, 0.0f, 0.35f);
      drawEmblem(img, b.icon(w, h, badge, r * 1.45f), content);
      // At 512 by 128 the badge is centred near x 60 with a radius of about 35, so the text gets
      // the span from about 105 to 489 and is centred in it, not in the button.
      const float left = badge.x + r + 10, right = cx + hw - radius * 0.5f;
      textCx = (left + right) / 2;
      textW = right - left;
    } else if (b.icon) {
      // Narrower buttons have no room for a badge. At 256 by 128 the icon is 49 wide and centred
      // at 47.5, which leaves the text 80 to 234.5.
      const float iconS = faceH * 0.5f;
      const float iconCx = cx - hw + radius * 0.5f + iconS * 0.5f;
      drawEmblem(img, b.icon(w, h, {iconCx, faceC.y}, iconS), content);
      const float left = iconCx + iconS * 0.5f + 8, right = cx + hw - radius * 0.45f;
      textCx = (left + right) / 2;
      textW = right - left;
    }
    // With the face 98 high this gives 39.2, just under the limit of 40, so labels share one cap
    // height unless textW forces a smaller fit.
    const float cap = std::min(faceH * 0.4f, 40.0f);
    Shape text = centredText(studio.font(), b.label, textCx, faceC.y, cap, textW, 0.12f, 1.5f);
    drawEmblem(img, shapeField(w, h, text, 24), content);
  }

  // Runs last so that the icon, lettering and outline grey out along with the slab. The geometry
  // is that of the normal state, so nothing shifts when a button is disabled.
  if (state == State::Disabled) {
    img.recolor([](Color c) { return mix(desaturate(c, 0.0f), hex(0x8a8f99), 0.35f); });
  }
  return img;
}

}  // namespace

void makeButtons(Studio& studio) {
  // A nullptr icon becomes an empty std::function, which drawButton tests before placing an icon
  // beside the label.
  const std::vector<Button> buttons = {
      {"pause", 128, 128, Blue, "", iconPause, "pause button on the race screen"},
      {"resume", 256, 128, Green, "RESUME", iconPlay, "pause screen: back to the race"},
      {"mainmenu", 256, 128, Blue, "MENU", iconHome, "pause and finish screens: to the main menu"},
      {"retry", 256, 128, Orange, "RETRY", iconRetry, "pause and finish screens: restart the race"},
      {"continue", 256, 128, Green, "CONTINUE", iconFastForward, "finish screen: on to the menu"},
      {"start", 256, 128, Green, "START", nullptr, "vehicle picker: start the race"},
      {"left", 128, 128, Teal, "",
       [](int w, int h, Vec2 c, float s) { return iconArrow(w, h, c, s, -1); },
       "vehicle picker: previous vehicle"},
      {"right", 128, 128, Teal, "",
       [](int w, int h, Vec2 c, float s) { return iconArrow(w, h, c, s, 1); },
       "vehicle picker: next vehicle"},
      {"back", 128, 128, Red, "", iconBack, "menus: back one screen"},
      {"career", 512, 128, Orange, "CAREER", iconTrophy, "main menu: career"},
      {"quickrace", 512, 128, Green, "QUICK RACE", iconBolt, "main menu: quick race"},
      {"moregames", 512, 128, Purple, "MORE GAMES", iconGamepad, "main menu: more games"},
      {"credits", 256, 128, Blue, "CREDITS", nullptr, "older main menu: who made the game"},
      {"play", 512, 128, Green, "PLAY", iconPlay, "main menu: from the start screen to the modes"},
      {"watchvideo", 512, 128, Purple, "WATCH VIDEO", iconPlay,
       "vehicle picker: unlock the vehicle shown with a video"},
      {"touch", 256, 128, Blue, "TOUCH", iconFinger,
       "control choice: steer with on-screen buttons"},
      {"tilt", 256, 128, Orange, "TILT", iconPhone, "control choice: steer by tilting the phone"},
  };
  const struct {
    State state;
    const char* suffix;
    const char* look;
  } states[] = {{State::Normal, "_normal", "normal"},
                {State::Pressed, "_pressed", "pressed (sunk in, darker)"},
                {State::Disabled, "_disabled", "disabled (greyed)"}};
  // The pause button, for example, is saved as pause_normal, pause_pressed and pause_disabled, the
  // first described as "pause button on the race screen, normal".
  for (const Button& b : buttons) {
    for (const auto& s : states) {
      studio.save(drawButton(studio, b, s.state), b.name + s.suffix, b.use + ", " + s.look);
    }
  }
}

}  // namespace art
