/*
 * Applies one rotation step per frame, scaled by the frame time so the rate does not depend on the
 * frame rate.
 */
#include "scenery/Dump.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

static const bool registered = registerType<Dump>("Dump", [](TypeBuilder<Dump>& t) {
  t.field("CameraRotateSpeed", &Dump::CameraRotateSpeed).field("axis", &Dump::axis);
});

void Dump::frameStep() {
  sceneObject().rotate(axis * CameraRotateSpeed * engine().time.frameTime);
}
