/*
 * Raises a static flag on carroprincipal when a vehicle under its player controller enters the
 * volume.
 */
#include "opponents/trigercaida.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Collider.hpp"
#include "race/names.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered = registerType<trigercaida>("trigercaida");

void trigercaida::onTriggerEntered(Collider& other) {
  if (!activeAndEnabled()) return;
  SceneObject& o = other.sceneObject();
  // The tag alone does not single out the player, hence the controller check below.
  if (o.tag != names::VehicleTag) return;
  carroprincipal* player = o.getComponent<carroprincipal>();
  if (player && player->enabled()) carroprincipal::choquefuerte = true;
}
