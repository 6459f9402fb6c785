#pragma once
// The race clock. It will count down from its limit after a start delay and write the time
// into the HUD; for now it holds its content fields and publishes the limit as the time left,
// which the time-attack race watches.

#include <memory>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/gui/GuiSkin.hpp"

class UiText;

class timer : public Script {
 public:
  // Seconds left in the race; 1000 until a clock has been set up.
  static inline float TiempoS = 1000;

  std::shared_ptr<GuiSkin> skin;  // Unused by the clock.
  float counter = 1000;           // Last clock value, seconds.
  float delay = 5;                // Seconds before the clock starts.
  float tiempoLimite = 120;       // Limit in seconds; 0 or less counts up.
  std::string prefijo = "Time: ";
  std::string sufijo = " Left";
  bool mostrarCuandoNoSeaModoDeTiempo = false;  // Show the clock outside the time modes too.
  UiText* showTime = nullptr;                   // HUD text that receives the clock.

  void startUpStep() override;

 private:
  std::string tiempo;
  // Read by the clock still to be built.
  [[maybe_unused]] float starttime = 0;
  [[maybe_unused]] bool showing = false;
};
