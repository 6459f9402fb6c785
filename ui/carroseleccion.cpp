#include "ui/carroseleccion.hpp"

#include "platform/Engine.hpp"
#include "platform/SavedStore.hpp"
#include "platform/TypeRegistry.hpp"

static const bool registered = registerType<carroseleccion>(
    "carroseleccion",
    [](TypeBuilder<carroseleccion>& t) { t.field("carronumero", &carroseleccion::carronumero); });

void carroseleccion::start() {
  gameObject().setActive(engine().store().getInt("Car", 0) == carronumero);
}
