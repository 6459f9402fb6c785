#pragma once
// Lines and glyph positions of a text made of runs (sizes, colours and weights may change within
// a line): breaks at '\n' and, when a wrap width is given, between words; then places the lines
// in a rectangle by one of nine anchors. Labels, buttons and interface text elements use it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/RichText.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"

class Font;
struct Glyph;

// Where text sits in its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Anchor name as content writes it ("UpperLeft", "MiddleCenter"...); "UpperLeft" for bad values.
const char* textAnchorName(TextAnchor a);
// Anchor from its name (case-insensitive); nullopt when unknown.
std::optional<TextAnchor> textAnchorFromName(const std::string& name);

// One glyph ready to draw.
struct PlacedGlyph {
  math::Rect rect;                   // Pixels from the top-left corner, whole pixels.
  math::Rect uv;                     // Place in the atlas page.
  std::shared_ptr<Texture> texture;  // Atlas page (red channel is coverage).
  math::Color color;                 // The run's colour.
};

class TextLayout {
 public:
  // Lays out `runs` with `font`; `wrapWidth` <= 0 breaks lines only at '\n'. The glyphs are
  // baked into the font's atlases as needed.
  TextLayout(Font& font, const std::vector<TextRun>& runs, float wrapWidth);

  // Width of the widest line (trailing spaces not counted) and the sum of the line heights.
  math::Vec2 size() const { return size_; }
  // Number of lines (an empty text has one empty line).
  size_t lineCount() const { return lines_.size(); }
  // The text of every line, without the '\n' and the spaces at wrap points.
  std::vector<std::string> lineTexts() const;
  // The glyphs placed in `area` by `anchor`; glyphs with nothing to draw (spaces) are left out.
  std::vector<PlacedGlyph> place(math::Rect area, TextAnchor anchor) const;

 private:
  struct Item {
    const Glyph* glyph;
    size_t run;
    float x;     // Pen position from the line start, kerning included.
    bool space;  // A break opportunity.
    std::string utf8;
  };
  struct Line {
    std::vector<Item> items;
    size_t emptyRun = 0;   // The run whose size an empty line takes.
    bool wrapped = false;  // Ended by wrapping, not by '\n' or the end of the text.
    float width = 0, ascent = 0, height = 0;
  };
  void finishLine(Line& line) const;

  Font& font_;
  std::vector<TextRun> runs_;
  std::vector<Line> lines_;
  math::Vec2 size_;
};
