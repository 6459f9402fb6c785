/*
 * Gives each object a random head start, so copies with equal speeds do not turn in step, then
 * advances by frame time.
 */
#include "scenery/Rotate.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

static const bool registered = registerType<Rotate>(
    "Rotate", [](TypeBuilder<Rotate>& t) { t.field("speed", &Rotate::speed); });

void Rotate::startUpStep() {
  sceneObject().rotate(speed * engine().random.value());
}

void Rotate::frameStep() {
  sceneObject().rotate(speed * engine().time.frameTime);
}
