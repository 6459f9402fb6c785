#include "ui/carroseleccion.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"

static const bool registered =
    registerType<carroseleccion>("carroseleccion", [](TypeBuilder<carroseleccion>& t) {
      t.field("carronumero", &carroseleccion::carronumero).atLeast(0);
    });

void carroseleccion::startUpStep() {
  sceneObject().setActive(engine().store().getInt(names::Car, names::CarDefault) == carronumero);
}
