/*
 * Turns a text component into glyph quads and appends them to a draw list. Each draw compares its
 * inputs with those of the last layout and sends the stored quads again when they match. A static
 * initialiser registers the type and its fields by name.
 */
#include "platform/gui/UiText.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace {
const bool registered = registerType<UiText>("UiText", [](TypeBuilder<UiText>& t) {
  std::vector<std::pair<std::string, int>> anchors;
  for (int i = 0; i < 9; ++i) anchors.emplace_back(textAnchorName(TextAnchor(i)), i);
  registerEnumNames<TextAnchor>(anchors);
  t.field("text", &UiText::text)
      .field("font", &UiText::font)
      .field("fontSize", &UiText::fontSize)
      .field("color", &UiText::color)
      .field("alignment", &UiText::alignment)
      .field("richText", &UiText::richText)
      .field("wordWrap", &UiText::wordWrap)
      .field("bold", &UiText::bold);
});
}  // namespace

void UiText::draw(DrawList2D& out, math::Rect rect, math::Color tint, float scale) {
  if (text.empty()) return;
  std::shared_ptr<Font> f = font ? font : Font::standard(engine().assets);
  if (!f) return;
  LaidOut now{text, f, fontSize, color, tint, alignment, richText, wordWrap, bold, rect, scale, {}};
  // operator== leaves out the quads, so a new input that changes the glyphs must join both LaidOut
  // and that comparison, or a stale layout keeps being drawn.
  if (!lastKnown_ || !(now == last_)) {
    TextRun base{"", fontSize, color, bold};
    auto runs = richText ? RichText::parse(text, base) : RichText::plain(text, base);
    for (TextRun& run : runs) {
      // Never below 1 pixel; size 14 at scale 1.5 gives 21.
      run.size = std::max(1, static_cast<int>(std::lround(float(run.size) * scale)));
      run.color = run.color * tint;
    }
    TextLayout layout(*f, runs, wordWrap ? std::max(rect.width, 1.0f) : 0.0f);
    for (const PlacedGlyph& g : layout.place(rect, alignment))
      if (g.color.a > 0) now.quads.push_back(Quad2D{g.rect, g.uv, g.texture, g.color, true});
    last_ = std::move(now);
    lastKnown_ = true;
  }
  for (const Quad2D& q : last_.quads) out.add(q);
}
