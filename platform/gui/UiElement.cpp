/*
 * Turns anchors, pivot, offset and size into a pixel rectangle; rectIn does one level and
 * screenRect lets UiCanvas::rectOf chain the levels.
 */
#include "platform/gui/UiElement.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/gui/UiCanvas.hpp"

namespace {
const bool registered = registerType<UiElement>("UiElement", [](TypeBuilder<UiElement>& t) {
  t.field("anchorMin", &UiElement::anchorMin)
      .field("anchorMax", &UiElement::anchorMax)
      .field("pivot", &UiElement::pivot)
      .field("anchoredPosition", &UiElement::anchoredPosition)
      .field("sizeDelta", &UiElement::sizeDelta);
});
}  // namespace

math::Rect UiElement::rectIn(math::Rect parent, float scale) const {
  float minX = parent.x + anchorMin.x * parent.width, minY = parent.y + anchorMin.y * parent.height;
  float maxX = parent.x + anchorMax.x * parent.width, maxY = parent.y + anchorMax.y * parent.height;
  // With the default fields in a 1000 x 500 parent at (0, 0) and scale 2, both anchors fall on
  // (500, 250), the size is 200 x 200 and the result is {400, 150, 200, 200}. The anchor area is
  // already in pixels, so only sizeDelta and anchoredPosition are scaled.
  float w = maxX - minX + sizeDelta.x * scale, h = maxY - minY + sizeDelta.y * scale;
  float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x * scale;
  float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y * scale;
  return {pivotX - w * pivot.x, pivotY - h * pivot.y, w, h};
}

math::Rect UiElement::screenRect() const {
  return UiCanvas::rectOf(sceneObject());
}
