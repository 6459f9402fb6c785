#pragma once
// How an immediate-mode control looks: font, text colour, alignment, padding, wrapping, rich text
// and background, for the control at rest and while it is held down. Skins hold one style per
// kind of control; scripts may change a skin's styles between draws.

#include <memory>

#include "platform/gui/Font.hpp"
#include "platform/gui/TextLayout.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"

// Space between a control's rectangle and its content, in pixels.
struct GuiPadding {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const GuiPadding&) const = default;
};

// The look of one state (at rest, held down) of a style.
struct GuiStyleState {
  std::shared_ptr<Texture> background;  // Stretched over the rectangle; null draws none.
  math::Color backgroundColor =
      math::Color::clear();  // Flat fill drawn under the texture (alpha 0: none).
  math::Color textColor = math::Color::white();  // Colour of text outside colour tags.
};

struct GuiStyle {
  std::shared_ptr<Font> font;  // Null: the skin's font, else the standard font.
  int fontSize = 14;           // Pixels (the em height); rich-text size tags override it.
  bool bold = false;           // Text outside <b> tags uses the bold face.
  TextAnchor alignment = TextAnchor::UpperLeft;  // Where content sits inside the padding.
  GuiPadding padding;                            // Content inset from the rectangle's edges.
  bool wordWrap = false;                         // Break lines between words at the content width.
  bool richText = true;  // Read <size>, <color> and <b> tags; off draws them as typed.
  GuiStyleState normal;  // At rest.
  GuiStyleState active;  // A button while it is held down.

  // A style that draws only the content, with no padding and no background.
  static GuiStyle none() { return GuiStyle{}; }
};
