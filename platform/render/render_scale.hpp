#pragma once
// The size of the offscreen target the 3D passes draw into when the renderer runs below the
// window's resolution (RendererOptions::renderScale, Renderer::setRenderScale).

namespace render {

inline constexpr float MinRenderScale = 0.5f;  // Smallest fraction of the window size.
inline constexpr float MaxRenderScale = 1.0f;  // The window's own resolution.

// Pixel size of a drawing surface.
struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

// `fraction` brought into MinRenderScale..MaxRenderScale; NaN gives MaxRenderScale.
float clampRenderScale(float fraction);
// The 3D target for a `windowWidth` x `windowHeight` window at `fraction` of its size (clamped
// as clampRenderScale does): each side rounded to the nearest pixel and at least 1 pixel.
PixelSize scaledViewport(int windowWidth, int windowHeight, float fraction);

}  // namespace render
