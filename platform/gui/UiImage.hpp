#pragma once
// A picture (or a flat colour when it has none) filling its object's rectangle in a canvas.

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"
#include "platform/render/DrawList2D.hpp"
#include "platform/render/Texture.hpp"

class UiImage : public Component {
 public:
  std::shared_ptr<Texture> texture;          // Stretched over the rectangle; null: flat colour.
  math::Color color = math::Color::white();  // Multiplies the picture; alpha is opacity.
  bool blocksPresses = true;                 // Presses on it do not reach buttons under it.

  // Appends the image in `rect` (pixels) tinted by `tint`; the canvas calls it.
  void draw(DrawList2D& out, math::Rect rect, math::Color tint) const;
};
