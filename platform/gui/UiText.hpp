#pragma once
// Text in its object's rectangle in a canvas; sizes are reference pixels, scaled with the
// canvas. Scripts set `text` (the HUD clock and labels write it every GUI pass).

#include <memory>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/gui/Font.hpp"
#include "platform/gui/TextLayout.hpp"
#include "platform/math/math.hpp"
#include "platform/render/DrawList2D.hpp"

class UiText : public Component {
 public:
  std::string text;                              // UTF-8; '\n' breaks lines.
  std::shared_ptr<Font> font;                    // Null: the standard font.
  int fontSize = 14;                             // Reference pixels; size tags are too.
  math::Color color = math::Color::white();      // Text outside colour tags; alpha is opacity.
  TextAnchor alignment = TextAnchor::UpperLeft;  // Where the text sits in the rectangle.
  bool richText = true;                          // Read <size>, <color> and <b> tags.
  bool wordWrap = true;  // Break lines between words at the rectangle's width.
  bool bold = false;     // Text outside <b> tags uses the bold face.

  // Appends the glyphs in `rect` (pixels) tinted by `tint`, sizes times `scale`; the canvas
  // calls it. Draws nothing when no font can be found.
  void draw(DrawList2D& out, math::Rect rect, math::Color tint, float scale);
};
