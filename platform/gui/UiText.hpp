#pragma once
// Text in its object's rectangle in a canvas; sizes are reference pixels, scaled with the
// canvas. Scripts set `text` (the HUD clock and labels write it every GUI pass).

#include <memory>
#include <string>
#include <vector>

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

 private:
  // What the last draw laid out and the glyphs it gave: most texts stay the same from frame to
  // frame, and laying them out again was most of a HUD's GUI pass. Atlas glyphs never move.
  struct LaidOut {
    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 0;
    math::Color color, tint;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = false, wordWrap = false, bold = false;
    math::Rect rect;
    float scale = 0;
    std::vector<Quad2D> quads;
    bool operator==(const LaidOut& o) const {
      return text == o.text && font == o.font && fontSize == o.fontSize && color == o.color &&
             tint == o.tint && alignment == o.alignment && richText == o.richText &&
             wordWrap == o.wordWrap && bold == o.bold && rect == o.rect && scale == o.scale;
    }
  };
  LaidOut last_;
  bool lastKnown_ = false;
};
