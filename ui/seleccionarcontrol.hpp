#pragma once
// The scene "instruccionesControles": the player picks touch or tilt steering with the scene's
// two buttons, and a quarter of a second later the instruction picture of the chosen track's
// kind of race covers the screen; a tap on it (or Return) goes on to "Loading". The choice lasts
// for the rest of the run (Main::motioncontrol), never stored.

#include <cstdint>
#include <memory>

#include "platform/core/Component.hpp"
#include "platform/render/Texture.hpp"

class seleccionarcontrol : public Script {
 public:
  std::shared_ptr<Texture> RaceInst;      // Circuit tracks.
  std::shared_ptr<Texture> TiempoInst;    // Time-trial tracks.
  std::shared_ptr<Texture> SurvivalInst;  // Survival tracks, and no track chosen yet.
  int32_t menu = 0;                       // 0 choosing, 1 chosen (delay running), 2 picture shown.
  float delay = 0.25f;                    // Seconds from the choice to the picture.

  // Touch steering.
  void Touch();
  // Tilt steering.
  void Motion();
  // The instruction picture for "Track" = `track` (a track bit): time trial for tracks 2, 5, 8
  // and 11, circuit for 1, 4, 7 and 10, survival for anything else.
  const std::shared_ptr<Texture>& pictureFor(int32_t track) const;

  void frameStep() override;
  void guiPass() override;

 private:
  // From the instruction picture on to "Loading".
  void goOn();
};
