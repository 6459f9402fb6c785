/*
 * Takes a light's direction from its scene object's forward axis and registers its editable fields
 * through a static initialiser.
 */
#include "platform/render/Light.hpp"

#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"

math::Vec3 Light::direction() const {
  return sceneObject().forward().normalized();
}

namespace {
const bool lightRegistered = registerType<Light>("Light", [](TypeBuilder<Light>& t) {
  t.field("color", &Light::color).field("intensity", &Light::intensity);
});
}  // namespace
