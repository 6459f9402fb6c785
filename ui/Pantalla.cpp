/*
 * Binds the six number fields of Pantalla to the names under which content sets them.
 */
#include "ui/Pantalla.hpp"

#include "platform/core/TypeRegistry.hpp"

static const bool registered = registerType<Pantalla>("Pantalla", [](TypeBuilder<Pantalla>& t) {
  t.field("fpssmooth", &Pantalla::fpssmooth)
      .field("fps", &Pantalla::fps)
      .field("frameCount", &Pantalla::frameCount)
      .field("dt", &Pantalla::dt)
      .field("dt2", &Pantalla::dt2)
      .field("updateRate", &Pantalla::updateRate);
});
