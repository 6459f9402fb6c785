/*
 * Keeps an opponent's shadow on the ground with a downward ray each frame, and takes a miss as the
 * sign that the vehicle has left the track. The placing itself is shared with `sombra`; the driver
 * found at set-up is needed only for the reset.
 */
#include "effects/sombraenemigo.hpp"

#include "effects/sombra.hpp"
#include "effects/vehicle_root.hpp"
#include "opponents/enemigo.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/Physics.hpp"
#include "race/names.hpp"

static const bool registered =
    registerType<sombraenemigo>("sombraenemigo", [](TypeBuilder<sombraenemigo>&) {});

uint32_t sombraenemigo::groundMask() {
  return Physics::layerBit(names::GroundLayer);
}

void sombraenemigo::startUpStep() {
  SceneObject& root = vehicleRoot(sceneObject());
  driver = root.getComponent<enemigo>();
  if (!driver)
    logWarning(sceneObject().path(), "sombraenemigo: the vehicle " + root.path() +
                                         " has no enemigo to put back on the track; the "
                                         "shadow still follows the ground");
}

void sombraenemigo::frameStep() {
  SceneObject& root = vehicleRoot(sceneObject());
  auto hit =
      Physics::of(engine()).rayCast(root.position(), {0, -1, 0}, sombra::RayLength, groundMask());
  // On a miss the shadow is not placed this frame, and with no driver nothing else happens.
  if (!hit) {
    if (driver) driver->reset();
    return;
  }
  sombra::placeOnGround(sceneObject(), hit->distance, hit->normal);
}
