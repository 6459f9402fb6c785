/*
 * Looks up the vehicle's capsule once at start and turns the wheel by its speed each frame.
 */
#include "effects/rueda.hpp"

#include "effects/vehicle_root.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/CharacterCapsule.hpp"

static const bool registered =
    registerType<rueda>("rueda", [](TypeBuilder<rueda>& t) { t.onlyWatched(); });

void rueda::startUpStep() {
  SceneObject& root = vehicleRoot(sceneObject());
  capsule = root.getComponent<CharacterCapsule>();
  if (!capsule)
    logWarning(sceneObject().path(), "rueda: the vehicle " + root.path() +
                                         " has no CharacterCapsule; the wheel does not spin");
}

void rueda::frameStep() {
  if (!capsule) return;
  // A length has no sign, so the wheel turns the same way whatever the direction of movement. At
  // 10 units per second, a sixtieth of a second gives -200 degrees.
  const float speed = capsule->velocity().length();
  sceneObject().rotate({0, 0, 1}, spinDegrees(speed, engine().time.frameTime));
}
