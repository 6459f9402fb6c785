/*
 * Breaks styled runs into lines and turns them into glyph rectangles. The constructor does the
 * measuring: it decodes the runs, gives glyphs a pen position relative to their line, wraps words,
 * then works out line widths and heights. place() combines those stored positions with an area and
 * an anchor, so one layout can be placed repeatedly without measuring again. Lines refer to runs
 * by index and to glyphs by pointer, so the font's glyphs must stay where they are while the
 * layout is in use.
 */
#include "platform/gui/TextLayout.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/gui/Font.hpp"

namespace {
// Must keep the order of the TextAnchor enumerators, because the index is cast to and from the
// enum.
const char* const AnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                   "LowerLeft",  "LowerCenter",  "LowerRight"};

bool equalNoCase(const std::string& a, const char* b) {
  size_t n = std::char_traits<char>::length(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}
}  // namespace

const char* textAnchorName(TextAnchor a) {
  int i = static_cast<int>(a);
  return i >= 0 && i < 9 ? AnchorNames[i] : AnchorNames[0];
}

std::optional<TextAnchor> textAnchorFromName(const std::string& name) {
  for (int i = 0; i < 9; ++i)
    if (equalNoCase(name, AnchorNames[i])) return static_cast<TextAnchor>(i);
  return std::nullopt;
}

TextLayout::TextLayout(Font& font, const std::vector<TextRun>& runs, float wrapWidth)
    : font_(font), runs_(runs) {
  // One line exists from the start, so lines_.back() is valid even when there are no runs.
  lines_.emplace_back();
  for (size_t r = 0; r < runs_.size(); ++r) {
    const TextRun& run = runs_[r];
    // A line still empty when a run begins takes its height from that run, not from the one whose
    // '\n' opened the line.
    if (lines_.back().items.empty()) lines_.back().emptyRun = r;
    size_t pos = 0;
    while (pos < run.text.size()) {
      size_t start = pos;
      char32_t c = Font::nextCodepoint(run.text, pos);
      // Dropped so that "\r\n" counts as one line break.
      if (c == '\r') continue;
      if (c == '\n') {
        lines_.emplace_back();
        lines_.back().emptyRun = r;
        continue;
      }
      const Glyph& g = font_.glyph(c, run.size, run.bold);
      // Pen position after the line's last glyph, with kerning inside one size and weight.
      auto penAfter = [&](const Line& line) {
        if (line.items.empty()) return 0.0f;
        const Item& prev = line.items.back();
        float x = prev.x + prev.glyph->advance;
        const TextRun& pr = runs_[prev.run];
        if (pr.size == run.size && pr.bold == run.bold)
          x += font_.kerning(*prev.glyph, g, run.size, run.bold);
        return x;
      };
      bool space = c == ' ';
      float x = penAfter(lines_.back());
      // A space may hang over the edge without wrapping, and the first glyph of a line is placed
      // even if it is wider than wrapWidth. With 10-pixel glyphs, no kerning and a width of 50,
      // "ab cdef" fits up to d (40 + 10 = 50) and wraps at e.
      if (wrapWidth > 0 && !space && !lines_.back().items.empty() && x + g.advance > wrapWidth) {
        // Carry the word being typed to a new line; a word without a space before it in this
        // line is itself too wide and breaks here.
        Line& full = lines_.back();
        // Stays at the end when no space is found: nothing is carried over and the new glyph
        // starts the next line.
        size_t cut = full.items.size();
        for (size_t k = full.items.size(); k-- > 0;)
          if (full.items[k].space) {
            cut = k + 1;
            break;
          }
        Line next;
        next.emptyRun = r;
        if (cut < full.items.size()) {
          // In the example, c at 30 and d at 40 move to 0 and 10, "ab " stays behind, and e then
          // lands at 20.
          float shift = full.items[cut].x;
          next.items.assign(full.items.begin() + long(cut), full.items.end());
          for (Item& it : next.items) it.x -= shift;
          full.items.resize(cut);
        }
        full.wrapped = true;
        // The push may reallocate lines_ and leave full dangling, so full is not used after this.
        lines_.push_back(std::move(next));
        x = penAfter(lines_.back());
      }
      lines_.back().items.push_back({&g, r, x, space, run.text.substr(start, pos - start)});
    }
  }
  for (Line& line : lines_) {
    finishLine(line);
    size_.x = std::max(size_.x, line.width);
    size_.y += line.height;
  }
}

void TextLayout::finishLine(Line& line) const {
  line.width = line.ascent = line.height = 0;
  for (const Item& it : line.items) {
    const TextRun& run = runs_[it.run];
    // Trailing spaces add nothing, while a space between words counts through the x of the glyph
    // after it.
    if (!it.space) line.width = std::max(line.width, it.x + it.glyph->advance);
    line.ascent = std::max(line.ascent, font_.ascent(run.size, run.bold));
    line.height = std::max(line.height, font_.lineHeight(run.size, run.bold));
  }
  // With no runs at all there is no size to take, and the line keeps height 0.
  if (line.items.empty() && line.emptyRun < runs_.size()) {
    const TextRun& run = runs_[line.emptyRun];
    line.ascent = font_.ascent(run.size, run.bold);
    line.height = font_.lineHeight(run.size, run.bold);
  }
}

std::vector<std::string> TextLayout::lineTexts() const {
  std::vector<std::string> out;
  for (const Line& line : lines_) {
    size_t end = line.items.size();
    // Lines ended by '\n' or by the end of the text keep their trailing spaces.
    if (line.wrapped)
      while (end > 0 && line.items[end - 1].space) --end;
    std::string text;
    for (size_t i = 0; i < end; ++i) text += line.items[i].utf8;
    out.push_back(std::move(text));
  }
  return out;
}

std::vector<PlacedGlyph> TextLayout::place(math::Rect area, TextAnchor anchor) const {
  int a = static_cast<int>(anchor);
  // The enum runs row by row, so a / 3 is the row and a % 3 the column: LowerCenter is 7, giving
  // 1.0 down and 0.5 across.
  float vertical = float(a / 3) * 0.5f, horizontal = float(a % 3) * 0.5f;
  // Text 40 high in an area of 100 starts 0, 30 or 60 down. Text taller than the area makes the
  // gap negative and reaches past the edge, on both sides when centred.
  float top = area.y + (area.height - size_.y) * vertical;
  std::vector<PlacedGlyph> out;
  for (const Line& line : lines_) {
    float left = std::round(area.x + (area.width - line.width) * horizontal);
    // top itself stays unrounded, so rounding errors do not add up from line to line.
    float baseline = std::round(top + line.ascent);
    for (const Item& it : line.items) {
      const Glyph& g = *it.glyph;
      if (!g.texture) continue;
      out.push_back({{left + std::round(it.x) + g.left, baseline + g.top, g.width, g.height},
                     g.uv,
                     g.texture,
                     runs_[it.run].color});
    }
    top += line.height;
  }
  return out;
}
