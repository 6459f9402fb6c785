/*
 * Takes the player from the control choice to the loading scene by way of an instruction picture.
 * `menu` carries the state: Touch or Motion sets it to 1, frameStep counts `delay` down and sets
 * it to 2, and from then on guiPass draws the picture while a tap or a key calls goOn.
 */
#include "ui/seleccionarcontrol.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/gui/UiFocus.hpp"
#include "race/Main.hpp"
#include "race/names.hpp"
#include "ui/saved_keys.hpp"

static const bool registered =
    registerType<seleccionarcontrol>("seleccionarcontrol", [](TypeBuilder<seleccionarcontrol>& t) {
      t.field("RaceInst", &seleccionarcontrol::RaceInst)
          .field("TiempoInst", &seleccionarcontrol::TiempoInst)
          .field("SurvivalInst", &seleccionarcontrol::SurvivalInst)
          .field("menu", &seleccionarcontrol::menu)
          .field("delay", &seleccionarcontrol::delay);
      t.operation("Touch", &seleccionarcontrol::Touch)
          .operation("Motion", &seleccionarcontrol::Motion);
    });

namespace {
// Bit n stands for track n: 0x924 is binary 1001 0010 0100.
constexpr int32_t TimeTrialTracks = 0x924;  // Tracks 2, 5, 8 and 11.
constexpr int32_t CircuitTracks = 0x492;    // Tracks 1, 4, 7 and 10.
}  // namespace

void seleccionarcontrol::Touch() {
  Main::motioncontrol = false;
  menu = 1;
}

void seleccionarcontrol::Motion() {
  Main::motioncontrol = true;
  menu = 1;
}

// Takes the track's bit, not its number: track 5 arrives as 32, which is in the first mask. A
// track in neither mask, and 0 for none chosen, gets SurvivalInst.
const std::shared_ptr<Texture>& seleccionarcontrol::pictureFor(int32_t track) const {
  if (track & TimeTrialTracks) return TiempoInst;
  if (track & CircuitTracks) return RaceInst;
  return SurvivalInst;
}

void seleccionarcontrol::frameStep() {
  if (menu == 2) {
    // The picture covers the choice: Return goes on, as a tap does, and presses nothing under it.
    UiFocus::of(engine()).holdKeys();
    if (engine().input.keyPressed(Key::Return) || engine().input.keyPressed(Key::Space)) goOn();
    // Leaves before the countdown, which belongs to state 1 alone.
    return;
  }
  if (menu != 1) return;
  delay -= engine().time.frameTime;
  if (delay <= 0) menu = 2;
}

void seleccionarcontrol::guiPass() {
  if (menu != 2) return;
  const std::shared_ptr<Texture>& picture = pictureFor(readTrackBit(engine().store()));
  // The button is the whole screen, so a tap anywhere goes on.
  if (Gui::pictureButton(Gui::screenRect(), picture)) goOn();
}

void seleccionarcontrol::goOn() {
  try {
    // If this fails, `menu` stays at 2 and the next tap or key tries again.
    engine().loadScene(names::Loading);
  } catch (const ContentError& e) {
    logError(sceneObject().path() + ": seleccionarcontrol", e.what());
  }
}
