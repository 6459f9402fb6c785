/*
 * Reads the camera object camaramovimiento publishes and aims its own at it.
 */
#include "camera/billboard.hpp"

#include "camera/camaramovimiento.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"

static const bool registered =
    registerType<billboard>("billboard", [](TypeBuilder<billboard>& t) { t.onlyWatched(); });

void billboard::frameStep() {
  // cam is null until camaramovimiento's startUpStep runs; until then the rotation stays.
  if (camaramovimiento::cam)
    sceneObject().lookAt(camaramovimiento::cam->position(), math::Vec3::up());
}
