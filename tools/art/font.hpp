// Outlines of text from a TrueType font, for crisp lettering baked into pictures.
#pragma once

#include <string>
#include <vector>

#include "tools/art/shape.hpp"

namespace art {

class Font {
 public:
  // Loads a TrueType file; throws std::runtime_error naming the file when it cannot be used.
  explicit Font(const std::string& path);
  // Outline of an ASCII line with the baseline at y = 0 and the pen starting at x = 0. capHeight is
  // the height of capital letters in pixels; tracking adds that many pixels between letters.
  Shape text(const std::string& line, float capHeight, float tracking = 0) const;

 private:
  std::vector<unsigned char> data_;
  std::vector<unsigned char> info_;  // stbtt_fontinfo, kept opaque so the header stays light
  float capUnits_ = 1;
};

// Text outline centred on (cx, cy) by its cap height, shrunk if needed to fit maxWidth, leaning
// by slantK (0 = upright).
Shape centredText(const Font& font, const std::string& line, float cx, float cy, float capHeight,
                  float maxWidth, float slantK = 0, float tracking = 0);

}  // namespace art
