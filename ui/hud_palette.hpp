#pragma once
// The HUD's colours in one place: the turbo or energy gauge, the opponents' health bars, the
// place label and the chaser arrow. The normal palette is the content's own colours; the
// colour-blind-safe palette keeps every element apart under protanopia, deuteranopia and
// tritanopia by pairing Okabe-Ito hues with strong light-dark contrast, and the gauge then also
// shows its value as text, so no reading depends on hue alone.

#include <string>

#include "platform/math/math.hpp"

class Engine;
class MeshRenderer;
class SceneObject;
class UiText;

enum class HudColour {
  GaugeFill,    // Tint of the gauge's fill (white: the picture as drawn).
  HealthFill,   // An opponent's remaining health.
  HealthBack,   // The bar behind it.
  ChaserArrow,  // The arrow pointing at the opponent right behind.
  PlaceText,    // The place label's text.
  PlaceBack,    // The place label's panel.
};

// The colour of `which` in the normal palette or, with `colourBlindSafe`, in the safe one.
math::Color hudColour(HudColour which, bool colourBlindSafe);

// Whether the player chose the colour-blind-safe HUD (the saved setting of `engine`'s store).
bool colourBlindHudChosen(Engine& engine);

// The gauge's text cue, "TURBO 40%" or "ENERGY 40%", for a value of 0..1 (clamped).
std::string gaugeCue(float progress, bool energy);

// Safe-palette painters, for the HUD scripts' set-up when colourBlindHudChosen(); the normal
// palette needs none, being the content's own colours.
// The bar object `fill` (with the renderers of the remaining health under it) and its siblings
// (the bar behind).
void paintHealthBar(SceneObject& fill);
// The arrow's tint; its alpha stays the arrow's to fade.
void paintChaserArrow(MeshRenderer& arrow);
// The place label's text and, when it has one, its panel.
void paintPlaceLabel(UiText& label);
// The gauge's fill into `full` (the filled part of `track`) as a flat colour, with the cue over
// the whole `track`. Call in the GUI pass.
void drawSafeGaugeFill(math::Rect track, math::Rect full, float progress, bool energy);
