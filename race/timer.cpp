/*
 * Runs the race clock in two steps: frameStep works out the time and its text, guiPass copies the
 * text to the HUD. The delay is used up first; from then on the time is the difference between the
 * engine clock and starttime, not a sum of frame times, so rounding errors do not build up.
 */
#include "race/timer.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/UiText.hpp"
#include "race/Main.hpp"

static const bool registered = registerType<timer>("timer", [](TypeBuilder<timer>& t) {
  t.field("skin", &timer::skin)
      .field("counter", &timer::counter)
      .field("delay", &timer::delay)
      .within(0, 3600)
      .field("tiempoLimite", &timer::tiempoLimite)
      .within(Range{0, 86400, true})
      .field("prefijo", &timer::prefijo)
      .field("sufijo", &timer::sufijo)
      .field("mostrarCuandoNoSeaModoDeTiempo", &timer::mostrarCuandoNoSeaModoDeTiempo)
      .field("showTime", &timer::showTime);
  t.staticField("TiempoS", &timer::TiempoS);
});

namespace {

// `n` in decimal with leading zeros up to `digits` digits, the sign in front.
std::string padded(int64_t n, int digits) {
  std::string s = std::to_string(std::llabs(n));
  if (static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), '0');
  return n < 0 ? "-" + s : s;
}

}  // namespace

std::string timer::FormatTime(float time) {
  const auto s = static_cast<int64_t>(std::floor(time));
  const int64_t minutes = s / 60;
  const int64_t seconds = s % 60;
  // Rounds down like the seconds, so the parts agree: 59.9996 gives 00:59:999. The product is
  // taken in double to keep digits that a float would lose.
  const int64_t milliseconds = static_cast<int64_t>(std::floor(double(time) * 1000)) % 1000;
  return padded(minutes, 2) + ":" + padded(seconds, 2) + ":" + padded(milliseconds, 3);
}

void timer::startUpStep() {
  TiempoS = tiempoLimite;
  if (!showTime)
    logWarning(sceneObject().path(),
               "timer: field showTime names no UiText; the race clock runs but is not shown");
}

void timer::frameStep() {
  const Time& clock = engine().time;
  // Once set, this stays set, even if the mode changes later.
  if (Main::gamemode == GameType::Tiempo || Main::gamemode == GameType::SprintTiempo ||
      mostrarCuandoNoSeaModoDeTiempo)
    showing = true;

  // Strictly below zero: a delay of 0 still takes one waiting frame, which sets starttime before
  // any elapsed time is measured from it.
  if (delay < 0) {
    const auto elapsed = static_cast<float>(clock.time - starttime);
    if (tiempoLimite > 0 && tiempoLimite - elapsed > 0) {
      counter = tiempoLimite - elapsed;
      tiempo = FormatTime(counter);
    } else if (tiempoLimite > 0) {
      tiempo = FormatTime(0);  // Time is up: the clock rests at zero, `counter` where it was.
    } else {
      counter = elapsed;
      tiempo = FormatTime(elapsed);
    }
  } else {
    // Waiting: the clock's zero moves with every waiting frame, so it starts from the last one.
    delay -= clock.frameTime;
    starttime = clock.time;
  }

  // While waiting this equals the full limit; afterwards a limit of 120 with 30.5 seconds run
  // leaves 89.5.
  TiempoS = tiempoLimite - static_cast<float>(clock.time - starttime);
}

void timer::guiPass() {
  if (showing && showTime) showTime->text = prefijo + tiempo + sufijo;
}
