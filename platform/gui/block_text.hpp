#pragma once
// Text drawn as blocks of a 5 x 7 grid per character, one flat quad per run of lit cells, for
// screens that have no font (the house ads). Knows A-Z (lower case draws as upper case), 0-9,
// space and ! ? . , - + : ' /; other characters draw as blanks.

#include <string_view>

#include "platform/math/math.hpp"
#include "platform/render/DrawList2D.hpp"

// Cells per character: 5 wide, 7 tall, and one blank column between characters.
inline constexpr int BlockGlyphWidth = 5;
inline constexpr int BlockGlyphHeight = 7;
inline constexpr int BlockGlyphAdvance = 6;

// True when `c` has a glyph (blanks excluded).
bool blockGlyphKnown(char c);
// Size in pixels of `text` drawn with cells of `cell` pixels (no trailing blank column).
math::Vec2 blockTextSize(std::string_view text, float cell);
// Draws `text` with its top-left corner at `topLeft`, cells of `cell` pixels, in `color`.
void drawBlockText(DrawList2D& list, std::string_view text, math::Vec2 topLeft, float cell,
                   math::Color color);
// Draws `text` as large as fits inside `box`, centred in it.
void drawBlockTextFitted(DrawList2D& list, std::string_view text, math::Rect box,
                         math::Color color);
