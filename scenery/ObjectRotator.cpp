/*
 * Adds a small turn each frame: at 10 degrees per second, a frame of 0.02 seconds turns 0.2
 * degrees.
 */
#include "scenery/ObjectRotator.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

static const bool registered = registerType<ObjectRotator>(
    "ObjectRotator",
    [](TypeBuilder<ObjectRotator>& t) { t.field("rotationSpeed", &ObjectRotator::rotationSpeed); });

void ObjectRotator::frameStep() {
  sceneObject().rotate({0, rotationSpeed * engine().time.frameTime, 0});
}
