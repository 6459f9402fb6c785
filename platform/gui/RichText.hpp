#pragma once
// Rich text as labels and text elements write it: <size=N>, <color=#RRGGBB> (also #RRGGBBAA or a
// colour name such as "red") and <b>, nested and closed by </size>, </color> and </b>. A tag that
// is unknown, malformed, or closes something that is not the innermost open tag stays in the text
// as typed, so a typo shows on screen instead of swallowing part of a message.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"

// A piece of text drawn with one size, colour and weight.
struct TextRun {
  std::string text;   // UTF-8; may hold '\n' line breaks.
  int size = 14;      // Font size in pixels (the em height).
  math::Color color;  // Text colour.
  bool bold = false;  // Drawn with the bold face.
  bool operator==(const TextRun&) const = default;
};

class RichText {
 public:
  // Splits `text` into runs; `base` gives the size, colour and weight outside every tag (its own
  // text is ignored). Neighbouring runs that look the same are merged; no run is empty.
  static std::vector<TextRun> parse(std::string_view text, const TextRun& base);
  // `text` as one run in the look of `base`, tags included as typed (rich text switched off).
  static std::vector<TextRun> plain(std::string_view text, const TextRun& base);
  // Colour from "#RRGGBB", "#RRGGBBAA" or a colour name (case-insensitive); nullopt otherwise.
  static std::optional<math::Color> parseColor(std::string_view text);
};
