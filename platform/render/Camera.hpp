#pragma once
// A view into the scene from its object's position and rotation (looking along the object's
// forward). Every enabled camera on an active object renders, child cameras included, in
// order of `depth` (lower first, so higher depths draw on top). Works without a window: the
// fields and the projection maths are plain data; only rendering needs the renderer.

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

struct Cubemap;

// What a camera does to its viewport before it draws.
enum class CameraClear {
  SolidColor,  // Fill with backgroundColor and clear depth.
  DepthOnly,   // Keep the colour of earlier cameras, clear depth (views drawn on top).
  Nothing,     // Keep colour and depth.
};

class Camera : public Component {
 public:
  float fieldOfView = 60;                               // Vertical, degrees, in (0, 180).
  float nearClipPlane = 0.3f;                           // World units, > 0.
  float farClipPlane = 1000;                            // World units, > nearClipPlane.
  math::Color backgroundColor{0.19f, 0.30f, 0.47f, 1};  // Fill colour of SolidColor clears.
  CameraClear clearFlags = CameraClear::SolidColor;
  uint32_t cullingMask = 0xFFFFFFFFu;  // Bit n set: objects on layer n are drawn.
  float depth = 0;                     // Rendering order among cameras.
  math::Rect viewport{0, 0, 1, 1};     // Screen part, 0..1 from the bottom-left.

  // True when objects on `layer` (0..31) are drawn by this camera.
  bool seesLayer(int layer) const {
    return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u) != 0;
  }
  // World-to-view matrix of the object's current placement (scale ignored).
  math::Mat4 viewMatrix() const;
  // View-to-clip matrix for a viewport of `aspect` = width / height.
  math::Mat4 projectionMatrix(float aspect) const;
  // Aspect of this camera's viewport on the engine's screen.
  float aspect() const;
  // Screen position of a world point: x, y in pixels from the top-left corner of the screen,
  // z the distance in front of the camera in world units (negative behind it).
  math::Vec3 worldToScreenPoint(math::Vec3 world) const;
  // Renders the six faces of `cubemap` from this camera's position with its culling mask,
  // background colour and clip planes; the faces are cubemap.size pixels wide (128 when 0).
  // Returns false and does nothing when no renderer runs (headless).
  bool renderToCubemap(Cubemap& cubemap);
};
