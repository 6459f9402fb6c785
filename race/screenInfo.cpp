/*
 * Fills the race HUD from the current mode. Start-up reports unset references once and repaints
 * the place label when the colour-blind HUD is chosen; each GUI pass then branches on
 * Main::gamemode and copies the shared carroprincipal strings into the labels. Elements are
 * switched off here but not switched on again, so one that was hidden stays hidden if the mode
 * changes later.
 */
#include "race/screenInfo.hpp"

#include <string>

#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/gui/UiText.hpp"
#include "race/Main.hpp"
#include "ui/hud_palette.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered =
    registerType<screenInfo>("screenInfo", [](TypeBuilder<screenInfo>& t) {
      t.field("skin", &screenInfo::skin)
          .field("guicolor", &screenInfo::guicolor)
          .field("pos", &screenInfo::pos)
          .field("lap", &screenInfo::lap)
          .field("timer", &screenInfo::timer);
    });

namespace {

void switchOff(SceneObject* element) {
  if (element) element->setActive(false);
}

void switchOff(UiText* label) {
  if (label) label->sceneObject().setActive(false);
}

// A null label is skipped, so an unset field costs its own element and nothing else.
void write(UiText* label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace

void screenInfo::startUpStep() {
  auto missing = [&](const char* field, const char* what) {
    logWarning(sceneObject().path(),
               std::string("screenInfo: field ") + field + " is not set; " + what);
  };
  if (!pos) missing("pos", "no place label is shown");
  if (!lap) missing("lap", "no lap label is shown");
  if (!timer) missing("timer", "the race clock cannot be switched off outside time attack");
  if (pos && colourBlindHudChosen(engine())) paintPlaceLabel(*pos);
}

void screenInfo::guiPass() {
  Gui::setSkin(skin);
  Gui::setColor(guicolor);
  switch (Main::gamemode) {
    case GameType::Circuito:
      write(pos, "Pos: " + carroprincipal::posicionshow);
      write(lap, "Lap: " + carroprincipal::lapshow);
      switchOff(timer);
      break;
    case GameType::Tiempo:
      // The clock is not touched in this mode, so its object stays as the content set it.
      switchOff(pos);
      write(lap, "Lap: " + carroprincipal::lapshow);
      break;
    case GameType::Survival:
      write(pos, "Pos: " + carroprincipal::posicionshow);
      switchOff(lap);
      switchOff(timer);
      break;
    default:
      break;
  }
}
