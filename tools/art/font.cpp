/*
 * Turns text into vector outlines using stb_truetype. The Font constructor loads the whole file
 * and measures the capital H, text() uses that measure to scale glyphs to a requested cap height,
 * and centredText() fits the result into a width and places it. The parsed info_ keeps a pointer
 * into data_, so data_ must stay unchanged once the font is initialised.
 */
#include "tools/art/font.hpp"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace art {

namespace {
const stbtt_fontinfo* infoOf(const std::vector<unsigned char>& bytes) {
  return reinterpret_cast<const stbtt_fontinfo*>(bytes.data());
}
}  // namespace

Font::Font(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw std::runtime_error(path + ": cannot read the font file");
  info_.resize(sizeof(stbtt_fontinfo));
  auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
  // The empty check comes first so that stb_truetype never reads from an empty buffer.
  if (data_.empty() ||
      !stbtt_InitFont(info, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) {
    throw std::runtime_error(path + ": not a TrueType font");
  }
  int x0, y0, x1, y1;
  // The top of the H becomes the divisor of every later scale, so zero or less is refused.
  if (!stbtt_GetCodepointBox(info, 'H', &x0, &y0, &x1, &y1) || y1 <= 0) {
    throw std::runtime_error(path + ": the font has no capital H to measure the cap height");
  }
  capUnits_ = static_cast<float>(y1);
}

Shape Font::text(const std::string& line, float capHeight, float tracking) const {
  const stbtt_fontinfo* info = infoOf(info_);
  const float scale = capHeight / capUnits_;
  Shape out;
  float pen = 0;
  int previous = 0;
  for (unsigned char ch : line) {
    const int glyph = stbtt_FindGlyphIndex(info, ch);
    // Zero means there is no previous glyph, so the first letter gets no kerning.
    if (previous) pen += stbtt_GetGlyphKernAdvance(info, previous, glyph) * scale;
    stbtt_vertex* v = nullptr;
    const int n = stbtt_GetGlyphShape(info, glyph, &v);
    PathBuilder path;
    // Font units grow upwards and picture rows downwards, hence the minus: capitals occupy
    // -capHeight to 0.
    auto at = [&](float x, float y) { return Vec2{pen + x * scale, -y * scale}; };
    for (int i = 0; i < n; ++i) {
      switch (v[i].type) {
        case STBTT_vmove:
          path.moveTo(at(v[i].x, v[i].y));
          break;
        case STBTT_vline:
          path.lineTo(at(v[i].x, v[i].y));
          break;
        case STBTT_vcurve:
          path.quadTo(at(v[i].cx, v[i].cy), at(v[i].x, v[i].y));
          break;
        case STBTT_vcubic:
          path.cubicTo(at(v[i].cx, v[i].cy), at(v[i].cx1, v[i].cy1), at(v[i].x, v[i].y));
          break;
        default:
          break;
      }
    }
    stbtt_FreeShape(info, v);
    out.append(path.build());
    int advance, bearing;
    stbtt_GetGlyphHMetrics(info, glyph, &advance, &bearing);
    pen += advance * scale + tracking;
    previous = glyph;
  }
  return out;
}

Shape centredText(const Font& font, const std::string& line, float cx, float cy, float capHeight,
                  float maxWidth, float slantK, float tracking) {
  Shape s = font.text(line, capHeight, tracking);
  // Slants before measuring, so the lean counts towards the width.
  s.transform(slant(slantK));
  Bounds b = s.bounds();
  // Too long a line is first narrowed a little, as display lettering is, then shrunk.
  const float squeeze = b.width() > maxWidth ? std::max(0.8f, maxWidth / b.width()) : 1.0f;
  // A width of 300 for a maximum of 206 is squeezed to 0.8, giving 240, then scaled by 206 / 240 =
  // 0.86. A width of 250 needs only the squeeze of 0.824.
  const float k = b.width() * squeeze > maxWidth ? maxWidth / (b.width() * squeeze) : 1.0f;
  // Centre on the ink horizontally and on the cap height vertically.
  const float midX = (b.x0 + b.x1) / 2;
  // The middle has to sit on the origin before scaling, or the scaling would also move the text.
  s.transform(translation(-midX, capHeight / 2));
  s.transform(scaling(k * squeeze, k));
  s.transform(translation(cx, cy));
  return s;
}

}  // namespace art
