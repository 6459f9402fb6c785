#pragma once
// What the renderer's passes share, inside platform/render only: the view being drawn and the
// colour packing of streamed vertices.

#include <cstdint>

#include "platform/math/math.hpp"

struct Cubemap;

// One view to draw: a camera pass or a cubemap face.
struct View {
  math::Mat4 viewProj;
  math::Vec3 eye;
  math::Quat rotation;
  uint32_t cullingMask = 0xFFFFFFFFu;
  bool mirrored = false;  // Cubemap faces flip x, which turns the winding around.
  // Set while drawing into this cubemap: materials that sample it are left out, since GL
  // forbids reading a texture while drawing into it (a convex surface cannot show itself).
  const Cubemap* target = nullptr;
};

// Writes `c` as four bytes RGBA, 255 = 1, each channel clamped to 0..1.
inline void setColorBytes(uint8_t* out, math::Color c) {
  auto channel = [](float v) { return static_cast<uint8_t>(math::clamp01(v) * 255.0f + 0.5f); };
  out[0] = channel(c.r), out[1] = channel(c.g), out[2] = channel(c.b), out[3] = channel(c.a);
}
