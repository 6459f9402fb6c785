#pragma once
// The race clock. After a start delay it counts down from its limit (or, without a limit, up
// from zero), publishes the time left in `TiempoS` for the time-attack race to watch, and
// writes the clock, between a prefix and a suffix, into a text of the HUD. The clock follows
// game time, so it stands still while the game is paused.

#include <memory>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/gui/GuiSkin.hpp"

class UiText;

class timer : public Script {
 public:
  // Seconds left in the race; 1000 until a clock has been set up. Not clamped: it goes below
  // zero once the time is up.
  static inline float TiempoS = 1000;

  std::shared_ptr<GuiSkin> skin;  // Unused by the clock.
  float counter = 1000;           // Last clock value, seconds (left, or run without a limit).
  float delay = 5;                // Seconds before the clock starts.
  float tiempoLimite = 120;       // Limit in seconds, above 0 in content; 0 or less counts up.
  std::string prefijo = "Time: ";
  std::string sufijo = " Left";
  bool mostrarCuandoNoSeaModoDeTiempo = false;  // Show the clock outside the time modes too.
  UiText* showTime = nullptr;                   // HUD text that receives the clock.

  // Seconds as minutes:seconds:milliseconds, "01:23:456" for 83.4567; minutes take as many
  // digits as they need (6000.5 gives "100:00:500").
  static std::string FormatTime(float time);

  void startUpStep() override;
  void frameStep() override;
  // Writes prefix, clock and suffix into `showTime` once the clock is shown.
  void guiPass() override;

 private:
  std::string tiempo;  // The formatted clock; empty until the clock starts.
  double starttime = 0;
  bool showing = false;
};
