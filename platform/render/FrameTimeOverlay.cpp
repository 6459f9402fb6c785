/*
 * Keeps recent frame durations in a ring buffer and turns them into coloured quads. addFrame()
 * writes the ring; draw() reads it from oldest to newest for the bars and takes the latest and the
 * mean for the text. Glyphs are cut from one shared white atlas and coloured by their quads.
 */
#include "platform/render/FrameTimeOverlay.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// 3 x 5 glyphs, one row per entry, top row first, bit 2 the left column.
constexpr char Glyphs[] = "0123456789.MSFPOTHR";
// Entries must stay in the order of Glyphs: drawText() uses a character's position in that string
// as its glyph number here.
constexpr unsigned char GlyphRows[][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
    {0, 0, 0, 0, 2}, {5, 7, 7, 5, 5}, {3, 4, 2, 1, 6}, {7, 4, 6, 4, 4}, {7, 5, 7, 4, 4},
    {2, 5, 5, 5, 2}, {7, 2, 2, 2, 2}, {5, 5, 7, 5, 5}, {6, 5, 6, 5, 5}};
constexpr int GlyphCount = sizeof(GlyphRows) / sizeof(GlyphRows[0]);
constexpr int Cell = 4;  // Glyph width plus one column of spacing.

}  // namespace

const std::shared_ptr<Texture>& FrameTimeOverlay::font() {
  // Built once, on the first call, then shared by all overlays and the quads that refer to it.
  static const std::shared_ptr<Texture> atlas = [] {
    auto t = std::make_shared<Texture>();
    t->name = "frame time font";
    t->width = GlyphCount * Cell;
    t->height = 5;
    t->mipmaps = false;
    t->smooth = false;
    t->repeat = false;
    // Starts fully transparent, so the fourth column of each cell stays an empty gap.
    t->pixels.assign(static_cast<size_t>(t->width) * t->height * 4, 0);
    for (int g = 0; g < GlyphCount; ++g)
      for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
          if (GlyphRows[g][row] & (4 >> col)) {
            uint8_t* p = &t->pixels[(static_cast<size_t>(row) * t->width + g * Cell + col) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
          }
    return t;
  }();
  return atlas;
}

void FrameTimeOverlay::addFrame(float seconds) {
  frames_[next_] = std::max(seconds, 0.0f);
  next_ = (next_ + 1) % History;
  count_ = std::min(count_ + 1, History);
}

float FrameTimeOverlay::averageSeconds() const {
  if (count_ == 0) return 0;
  float sum = 0;
  // Until the ring is full, the slots in use are 0 to count_ - 1; afterwards all are.
  for (int i = 0; i < count_; ++i) sum += frames_[i];
  return sum / static_cast<float>(count_);
}

void FrameTimeOverlay::drawText(DrawList2D& out, const std::string& text, float x, float y,
                                float scale, math::Color color) {
  const auto& atlas = font();
  for (char ch : text) {
    const char* at = std::strchr(Glyphs, ch);
    // strchr also finds the terminating zero, which would give glyph 19, one past the atlas.
    if (at && ch != '\0') {
      const int g = static_cast<int>(at - Glyphs);
      Quad2D q;
      q.rect = {x, y, 3 * scale, 5 * scale};
      // For '1', u starts at 4/76 and spans 3/76, leaving out the spacing column.
      q.uv = {static_cast<float>(g * Cell) / atlas->width, 0, 3.0f / atlas->width, 1};
      q.texture = atlas;
      q.color = color;
      q.alphaOnly = true;
      out.add(q);
    }
    x += Cell * scale;
  }
}

void FrameTimeOverlay::setPassTimes(const float* milliseconds) {
  havePassTimes_ = milliseconds != nullptr;
  // Null leaves the old values in place; only the flag hides them.
  if (milliseconds) std::copy_n(milliseconds, passMs_.size(), passMs_.begin());
}

void FrameTimeOverlay::draw(DrawList2D& out) const {
  constexpr float Left = 8, Scale = 3, GraphHeight = 60, BarWidth = 2;
  constexpr float Width = History * BarWidth + 16;
  // The pass line goes above the frame-time panel, which keeps its place under it.
  const float Top = havePassTimes_ ? 8 + 5 * Scale + 10 : 8;
  // The newest frame is one slot behind next_; adding History keeps the index from going negative,
  // so next_ 0 gives slot 119.
  const float latest = count_ ? frames_[(next_ + History - 1) % History] : 0.0f;
  const float average = averageSeconds();
  char text[64];
  std::snprintf(text, sizeof text, "%.1f MS %.0f FPS", latest * 1000.0f,
                average > 0 ? 1.0f / average : 0.0f);

  Quad2D back;
  back.rect = {Left, Top, Width, GraphHeight + 5 * Scale + 24};
  back.color = {0, 0, 0, 0.6f};
  out.add(back);
  drawText(out, text, Left + 8, Top + 8, Scale, math::Color::white());
  if (havePassTimes_) {
    char passes[96];
    std::snprintf(passes, sizeof passes, "O %.1f T %.1f H %.1f R %.1f", passMs_[0], passMs_[1],
                  passMs_[2], passMs_[3]);
    Quad2D line;
    // A line of 23 characters needs 23 * 12 + 16 = 292 pixels, more than the panel's 256.
    const float textWidth = static_cast<float>(std::strlen(passes)) * Cell * Scale + 16;
    line.rect = {Left, 8, std::max(Width, textWidth), 5 * Scale + 8};
    line.color = {0, 0, 0, 0.6f};
    out.add(line);
    drawText(out, passes, Left + 8, 12, Scale, math::Color::white());
  }

  // Bars from the bottom of the panel: 1 pixel per 0.5 ms, so the 60 fps budget line sits at
  // 33 pixels and a 30 fps frame fills the graph.
  const float base = Top + 5 * Scale + 16 + GraphHeight;
  for (int i = 0; i < count_; ++i) {
    // Once full, next_ is the oldest slot; with 3 frames recorded, i = 0 gives (3 + 120 - 3) % 120
    // = 0.
    const float s = frames_[(next_ + History - count_ + i) % History];
    const float h = std::min(s * 2000.0f, GraphHeight);
    Quad2D bar;
    bar.rect = {Left + 8 + i * BarWidth, base - h, BarWidth, h};
    // The limits lie just past 1/60 and 1/30 s, so a steady 16.7 ms frame still counts as green.
    bar.color = s <= 1.0f / 59.0f   ? math::Color{0.3f, 0.9f, 0.3f, 1}
                : s <= 1.0f / 29.0f ? math::Color{0.95f, 0.85f, 0.2f, 1}
                                    : math::Color{0.95f, 0.25f, 0.2f, 1};
    out.add(bar);
  }
  Quad2D budget;
  budget.rect = {Left + 8, base - 1000.0f / 60.0f * 2.0f, History * BarWidth, 1};
  budget.color = {1, 1, 1, 0.5f};
  out.add(budget);
}
