// The game's shared look: outlined, glossy, softly shadowed shapes and lettering.
#pragma once

#include "tools/art/canvas.hpp"
#include "tools/art/shape.hpp"

namespace art {

// Outline colour used all over the game's interface.
inline Color ink() {
  return hex(0x141726);
}

// Soft shadow of a mask moved by (dx, dy), blurred by sigma, at opacity.
void dropShadow(Image& img, const Plane& mask, float dx, float dy, float sigma, float opacity,
                Color colour = {0, 0, 0, 1});
// Halo of colour around a mask, blurred by sigma, strength scales its opacity (may exceed 1).
void glow(Image& img, const Plane& mask, float sigma, Color colour, float strength,
          Blend mode = Blend::Over);
// Raised rim inside a shape: lit along edges facing up, shaded along edges facing down.
void bevel(Image& img, const Plane& sdf, float width, float light, float dark);
// Glossy highlight over the top part of a shape (inside by inset), fading out towards split,
// a fraction (0..1) of the bounds' height.
void gloss(Image& img, const Plane& sdf, const Bounds& b, float inset, float alphaTop,
           float alphaBottom, float split = 0.5f);

// Everything needed to draw a bold interface element from its distance field.
struct Emblem {
  Paint fill = solid(hex(0xffffff));
  Color outline = ink();
  float outlineWidth = 4;
  float shadowDx = 0, shadowDy = 4, shadowSigma = 3, shadowOpacity = 0.45f;
  float bevelWidth = 3, bevelLight = 0.45f, bevelDark = 0.25f;
  float glossTop = 0.45f, glossBottom = 0.08f, glossSplit = 0.5f;
  Color glowColour = {1, 1, 1, 0};
  float glowSigma = 0;
  float glowStrength = 1;
};

// Draws shadow, glow, outline, fill, bevel and gloss of the shape sdf, in that order.
void drawEmblem(Image& img, const Plane& sdf, const Emblem& e);
// Bounds of the inside of a field (where it is negative); empty bounds when nothing is inside.
Bounds insideBounds(const Plane& sdf);

}  // namespace art
