#include "ui/hud_palette.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/gui/UiImage.hpp"
#include "platform/gui/UiText.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "race/names.hpp"
#include "ui/GameSettings.hpp"

namespace {

// A colour written as the content writes it, "#rrggbbaa", channel by channel as materials read it.
constexpr math::Color hex(uint32_t rgba) {
  return {static_cast<float>((rgba >> 24) & 0xff) / 255.0f,
          static_cast<float>((rgba >> 16) & 0xff) / 255.0f,
          static_cast<float>((rgba >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgba & 0xff) / 255.0f};
}

// The arrow's tint leaves alpha to the arrow, which fades it with distance.
constexpr math::Color tint(math::Color c) {
  return {c.r, c.g, c.b, 0};
}

struct Pair {
  math::Color normal, safe;
};

// Normal: the content's colours (materials healthbar_fill, healthbar_back, pointer; the HUD's
// place label). Safe: Okabe-Ito vermilion, sky blue and yellow, each on near-black or against the
// grey road, so brightness alone keeps them apart when hue cannot.
Pair colours(HudColour which) {
  switch (which) {
    case HudColour::GaugeFill:
      return {math::Color::white(), hex(0xd55e00ff)};
    case HudColour::HealthFill:
      return {hex(0x3ad45aff), hex(0x56b4e9ff)};
    case HudColour::HealthBack:
      return {hex(0x1c1c1cff), hex(0x000000ff)};
    case HudColour::ChaserArrow:
      return {{0.62f, 0.2f, 0.06f, 0}, tint(hex(0xf0e442ff))};
    case HudColour::PlaceText:
      return {math::Color::white(), math::Color::white()};
    case HudColour::PlaceBack:
      return {hex(0x0c1424b4), hex(0x000000e6)};
  }
  return {math::Color::white(), math::Color::white()};
}

void paintRenderers(SceneObject& object, math::Color c) {
  for (MeshRenderer* r : object.getComponentsInTree<MeshRenderer>(true)) r->material().setColor(c);
}

}  // namespace

math::Color hudColour(HudColour which, bool colourBlindSafe) {
  const Pair p = colours(which);
  return colourBlindSafe ? p.safe : p.normal;
}

bool colourBlindHudChosen(Engine& engine) {
  return GameSettings::storedColourBlindHud(engine.store());
}

std::string gaugeCue(float progress, bool energy) {
  const float v = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
  return std::string(energy ? "ENERGY " : "TURBO ") +
         std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}

void paintHealthBar(SceneObject& fill) {
  paintRenderers(fill, hudColour(HudColour::HealthFill, true));
  SceneObject* bar = fill.parent();
  if (!bar) return;
  for (size_t i = 0; i < bar->childCount(); ++i)
    if (SceneObject* back = bar->child(i); back != &fill)
      paintRenderers(*back, hudColour(HudColour::HealthBack, true));
}

void paintChaserArrow(MeshRenderer& arrow) {
  Material& look = arrow.material();
  math::Color tint = hudColour(HudColour::ChaserArrow, true);
  tint.a = look.getColor(names::TintColor).a;
  look.setColor(names::TintColor, tint);
}

void paintPlaceLabel(UiText& label) {
  label.color = hudColour(HudColour::PlaceText, true);
  if (UiImage* panel = label.sceneObject().getComponent<UiImage>())
    panel->color = hudColour(HudColour::PlaceBack, true);
}

void drawSafeGaugeFill(math::Rect track, math::Rect full, float progress, bool energy) {
  GuiStyle fill = GuiStyle::none();
  fill.normal.backgroundColor = hudColour(HudColour::GaugeFill, true);
  if (full.width > 0) Gui::box(full, "", fill);

  GuiStyle cue = GuiStyle::none();
  cue.fontSize = std::max(10, static_cast<int>(track.height * 0.6f));
  cue.bold = true;
  cue.alignment = TextAnchor::MiddleCenter;
  cue.richText = false;
  const std::string text = gaugeCue(progress, energy);
  // Dark under light: the text reads over the fill and the empty bar alike.
  cue.normal.textColor = math::Color::black();
  Gui::label({track.x + 2, track.y + 2, track.width, track.height}, text, cue);
  cue.normal.textColor = math::Color::white();
  Gui::label(track, text, cue);
}
