#include "race/timer.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/gui/UiText.hpp"

static const bool registered = registerType<timer>("timer", [](TypeBuilder<timer>& t) {
  t.field("skin", &timer::skin)
      .field("counter", &timer::counter)
      .field("delay", &timer::delay)
      .field("tiempoLimite", &timer::tiempoLimite)
      .field("prefijo", &timer::prefijo)
      .field("sufijo", &timer::sufijo)
      .field("mostrarCuandoNoSeaModoDeTiempo", &timer::mostrarCuandoNoSeaModoDeTiempo)
      .field("showTime", &timer::showTime);
  t.staticField("TiempoS", &timer::TiempoS);
});

void timer::startUpStep() {
  TiempoS = tiempoLimite;
}
