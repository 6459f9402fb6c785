/*
 * Adds one quad for an image, its own colour multiplied by the tint from the canvas.
 */
#include "platform/gui/UiImage.hpp"

#include "platform/core/TypeRegistry.hpp"

namespace {
const bool registered = registerType<UiImage>("UiImage", [](TypeBuilder<UiImage>& t) {
  t.field("texture", &UiImage::texture)
      .field("color", &UiImage::color)
      .field("blocksPresses", &UiImage::blocksPresses);
});
}  // namespace

void UiImage::draw(DrawList2D& out, math::Rect rect, math::Color tint) const {
  math::Color c = color * tint;
  // A fully transparent image draws nothing yet can still block presses, as UiCanvas::press does
  // not look at colour.
  if (c.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
  out.add(Quad2D{rect, {0, 0, 1, 1}, texture, c, false});
}
