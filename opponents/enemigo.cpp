#include "opponents/enemigo.hpp"

#include "platform/TypeRegistry.hpp"

static const bool registered = registerType<enemigo>("enemigo", [](TypeBuilder<enemigo>& t) {
  t.field("aceleracion", &enemigo::aceleracion)
      .field("velocidadMaxima", &enemigo::velocidadMaxima)
      .field("speed", &enemigo::speed)
      .field("rotateSpeed", &enemigo::rotateSpeed)
      .field("slowrotacion", &enemigo::slowrotacion)
      .field("enemyfakerotacion", &enemigo::enemyfakerotacion)
      .field("punto", &enemigo::punto)
      .field("puntoreal", &enemigo::puntoreal)
      .field("posicion", &enemigo::posicion)
      .field("lap", &enemigo::lap)
      .field("eliminado", &enemigo::eliminado)
      .field("health", &enemigo::health);
  t.staticField("espera", &enemigo::espera);
  t.resetStatics(&enemigo::resetStatics);
});
