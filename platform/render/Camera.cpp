/*
 * Derives view and projection matrices from the camera's fields and its object's placement, and
 * maps world points to screen pixels with them. Nothing is cached: each call reads the current
 * fields, transform and screen size. Cubemap rendering is handed to the Renderer module. During
 * static initialization the fields are registered by name with the type registry.
 */
#include "platform/render/Camera.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Texture.hpp"

math::Mat4 Camera::viewMatrix() const {
  return math::Mat4::view(sceneObject().position(), sceneObject().rotation());
}

math::Mat4 Camera::projectionMatrix(float aspect) const {
  return math::Mat4::perspective(fieldOfView, aspect > 0 ? aspect : 1.0f, nearClipPlane,
                                 farClipPlane);
}

float Camera::aspect() const {
  const math::Vec2 s = engine().screenSize();
  const float w = s.x * viewport.width, h = s.y * viewport.height;
  return h > 0 ? w / h : 1.0f;
}

math::Vec3 Camera::worldToScreenPoint(math::Vec3 world) const {
  const math::Vec3 v = viewMatrix().transformPoint(world);
  const math::Mat4 p = projectionMatrix(aspect());
  // Clip w is the view-space depth for this projection.
  const float w = v.z != 0 ? v.z : math::Epsilon;
  // Behind the camera w is negative, which mirrors x and y, so check the returned z before using
  // them.
  const float ndcX = (p.at(0, 0) * v.x) / w, ndcY = (p.at(1, 1) * v.y) / w;
  const math::Vec2 s = engine().screenSize();
  const float left = viewport.x * s.x, width = viewport.width * s.x;
  const float bottom = viewport.y * s.y, height = viewport.height * s.y;
  const float x = left + (ndcX * 0.5f + 0.5f) * width;
  const float yFromBottom = bottom + (ndcY * 0.5f + 0.5f) * height;
  // The viewport is measured up from the bottom, the result down from the top: on a 600-pixel-high
  // screen, yFromBottom 450 becomes y 150.
  return {x, s.y - yFromBottom, v.z};
}

bool Camera::renderToCubemap(Cubemap& cubemap) {
  Renderer* renderer = engine().module<Renderer>();
  if (!renderer) return false;
  const int size = cubemap.size > 0 ? cubemap.size : 128;
  renderer->renderToCubemap(sceneObject().position(), cubemap, size, cullingMask, backgroundColor,
                            nearClipPlane, farClipPlane);
  return true;
}

namespace {
const bool cameraRegistered = [] {
  // These numbers follow the order of the enumerators in CameraClear and must change with it.
  registerEnumNames<CameraClear>({{"SolidColor", 0}, {"DepthOnly", 1}, {"Nothing", 2}});
  return registerType<Camera>("Camera", [](TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("clearFlags", &Camera::clearFlags)
        .field("cullingMask", &Camera::cullingMask)
        .field("depth", &Camera::depth)
        .field("viewport", &Camera::viewport);
  });
}();
}  // namespace
