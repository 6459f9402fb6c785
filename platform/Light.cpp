/*
 * Registers a light's colour and intensity by name and takes its direction from its object's
 * forward axis.
 */
#include "platform/Light.hpp"

#include "platform/GameObject.hpp"
#include "platform/TypeRegistry.hpp"

math::Vec3 Light::direction() const {
  return gameObject().forward().normalized();
}

namespace {
const bool lightRegistered = registerType<Light>("Light", [](TypeBuilder<Light>& t) {
  t.field("color", &Light::color).field("intensity", &Light::intensity);
});
}  // namespace
