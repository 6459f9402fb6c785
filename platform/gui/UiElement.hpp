#pragma once
// The anchored rectangle that places an object of the retained interface inside its parent's
// rectangle (the nearest ancestor with a UiElement, else the canvas, which is the whole screen).
// Everything is measured from the top-left, y down, in the canvas's reference pixels:
//   anchorMin, anchorMax  corners of the anchor area as fractions (0..1) of the parent rectangle;
//                         equal anchors pin a point, different ones stretch with the parent;
//   pivot                 the point of this rectangle (fractions of its own size) that
//                         anchoredPosition places;
//   anchoredPosition      offset of the pivot from the anchor area's point at the pivot;
//   sizeDelta             size added to the anchor area's size (the size itself for pinned
//   anchors).
// An object with interface parts but no UiElement fills its parent's rectangle.

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

class UiElement : public Component {
 public:
  math::Vec2 anchorMin{0.5f, 0.5f};
  math::Vec2 anchorMax{0.5f, 0.5f};
  math::Vec2 pivot{0.5f, 0.5f};
  math::Vec2 anchoredPosition{0, 0};
  math::Vec2 sizeDelta{100, 100};

  // This rectangle in pixels, for a parent rectangle in pixels and a canvas scale (pixels per
  // reference pixel).
  math::Rect rectIn(math::Rect parent, float scale) const;
  // This rectangle on the screen in pixels, through the ancestors up to the canvas; a rectangle
  // of the whole screen at scale 1 stands in for a missing canvas.
  math::Rect screenRect() const;
};
