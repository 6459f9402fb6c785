/*
 * Finds the light mesh once at start, then sets its opacity from the player's steering each frame;
 * without a renderer it warns once and does nothing more.
 */
#include "effects/lucestraceras.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "race/names.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered = registerType<lucestraceras>(
    "lucestraceras", [](TypeBuilder<lucestraceras>& t) { t.onlyWatched(); });

float lucestraceras::glowFor(float steering) {
  // The sign is dropped, so full lock either way, -1 or 1, gives 0.3.
  return std::clamp(std::fabs(steering) - 0.7f, 0.0f, 0.5f);
}

void lucestraceras::startUpStep() {
  lights = sceneObject().getComponent<MeshRenderer>();
  if (!lights)
    logWarning(sceneObject().path(),
               "lucestraceras: needs a MeshRenderer on the same object; "
               "the tail lights stay as they are");
}

void lucestraceras::frameStep() {
  if (!lights) return;
  Material& look = lights->material();
  math::Color tint = look.getColor(names::TintColor);
  // Only alpha is replaced; the material's own red, green and blue are kept.
  tint.a = glowFor(carroprincipal::steering);
  look.setColor(names::TintColor, tint);
}
