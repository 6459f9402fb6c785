#pragma once
// Screen-space drawing that the GUI, the touch controls and the advertising overlays produce
// every frame and the renderer draws over the 3D view, in list order (later on top).

#include <memory>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"

struct Quad2D {
  math::Rect rect;            // Pixels from the top-left corner.
  math::Rect uv{0, 0, 1, 1};  // Texture rectangle (u, v, width, height), v down from the top.
  std::shared_ptr<Texture> texture;  // Null draws a flat colour.
  math::Color color;                 // Multiplies the texture; alpha is opacity.
  bool alphaOnly = false;            // The texture's red channel is coverage (font glyphs).
};

class DrawList2D {
 public:
  // Appends a quad.
  void add(Quad2D q) { quads_.push_back(std::move(q)); }
  // Appends every quad of another list.
  void append(const DrawList2D& other) {
    quads_.insert(quads_.end(), other.quads_.begin(), other.quads_.end());
  }
  // Quads in drawing order.
  const std::vector<Quad2D>& quads() const { return quads_; }
  // Empties the list (the engine does this at the start of every GUI pass set).
  void clear() { quads_.clear(); }

 private:
  std::vector<Quad2D> quads_;
};
