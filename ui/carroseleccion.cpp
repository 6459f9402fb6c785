/*
 * Each candidate reads the stored vehicle number, checked against the candidates in the scene, and
 * stays active only if the number is its own.
 */
#include "ui/carroseleccion.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "ui/saved_keys.hpp"

static const bool registered =
    registerType<carroseleccion>("carroseleccion", [](TypeBuilder<carroseleccion>& t) {
      t.field("carronumero", &carroseleccion::carronumero).atLeast(0);
    });

void carroseleccion::startUpStep() {
  // A stored number that no candidate carries would leave the race without a player.
  const int32_t chosen = readCar(engine().store(), [this](int32_t n) {
    bool found = false;
    engine().forEachObject([&](SceneObject& o) {
      for (carroseleccion* c : o.getComponents<carroseleccion>())
        found = found || c->carronumero == n;
      return !found;
    });
    return found;
  });
  // After a refused number readCar has stored the default, so candidates that start later read
  // that instead.
  sceneObject().setActive(chosen == carronumero);
}
