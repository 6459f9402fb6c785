// Larger drawing pieces shared by the full-screen pictures.
#pragma once

#include <string>
#include <vector>

#include "tools/art/canvas.hpp"
#include "tools/art/font.hpp"
#include "tools/art/shape.hpp"

namespace art {

// Chequered paint with square cells of the given size, leaning by slantK.
Paint checker(float cell, Color a, Color b, float slantK = 0);
// Opaque backdrop of the game's screens: a diagonal gradient with speed stripes and a vignette.
void screenBackground(Image& img, Color top, Color bottom, uint32_t seed);
// Translucent rounded panel with a coloured header strip carrying a title.
void panel(Image& img, const Font& font, const Bounds& b, Color accent, const std::string& title);
// Lettering in one colour with the dark outline and a soft shadow; align -1 left, 0 centre,
// 1 right of x; y is the middle of the capitals.
void label(Image& img, const Font& font, const std::string& line, float x, float y, float cap,
           Color colour, int align = 0, float outline = 3, float maxWidth = 1e9f,
           float slantK = 0.08f);
// Bold headline with a gradient from top to bottom colour, thick outline, bevel and gloss.
void headline(Image& img, const Font& font, const std::string& line, float cx, float cy, float cap,
              Color top, Color bottom, float maxWidth, float outline = 6, float slantK = 0.14f);
// Racing car seen from above, nose pointing along angle (radians, 0 = right), length in pixels.
void carTop(Image& img, Vec2 c, float angle, float length, Color body);
// Wheel seen from the side: tyre with tread and a five-spoke rim; broken splits it with a crack.
void wheel(Image& img, Vec2 c, float r, float spin, bool broken);
// Scatter of confetti pieces in bright colours inside bounds.
void confetti(Image& img, const Bounds& b, int count, uint32_t seed);
// Ribbon banner across (x0..x1) centred on cy with folded tails, in the given colours.
void ribbon(Image& img, float x0, float x1, float cy, float height, Color face, Color fold);
// Small anti-aliased round dab of colour, painted only around its centre (cheap for thousands).
void dab(Image& img, Vec2 c, float r, Color colour);
// Soft grey smoke puff.
void smoke(Image& img, Vec2 c, float r, float opacity);

}  // namespace art
