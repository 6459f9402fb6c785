#include "camera/billboard.hpp"

#include "camera/camaramovimiento.hpp"
#include "platform/GameObject.hpp"
#include "platform/TypeRegistry.hpp"

static const bool registered = registerType<billboard>("billboard");

void billboard::update() {
  if (camaramovimiento::cam)
    gameObject().lookAt(camaramovimiento::cam->position(), math::Vec3::up());
}
