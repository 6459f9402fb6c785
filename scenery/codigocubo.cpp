/*
 * Registers the orbiting script and looks the player's vehicle up afresh in each step, keeping no
 * pointer to it.
 */
#include "scenery/codigocubo.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered = registerType<codigocubo>("codigocubo");

void codigocubo::frameStep() {
  if (!carroprincipal::carro) return;
  sceneObject().rotateAround(carroprincipal::carro->position(), math::Vec3::up(), DegreesPerFrame);
}
