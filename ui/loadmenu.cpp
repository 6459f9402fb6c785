/*
 * Puts the saved menu choice back to the start screen, then adds up frame time and requests the
 * main menu once the sum reaches 1.
 */
#include "ui/loadmenu.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"

static const bool registered = registerType<loadmenu>(
    "loadmenu", [](TypeBuilder<loadmenu>& t) { t.field("delay", &loadmenu::delay); });

void loadmenu::startUpStep() {
  SavedStore& store = engine().store();
  if (!store.hasKey(names::OpenMenu)) store.setString(names::OpenMenu, names::OpenMenuStartScreen);
  if (store.getString(names::OpenMenu) != names::OpenMenuStartScreen)
    store.setString(names::OpenMenu, names::OpenMenuStartScreen);
}

void loadmenu::frameStep() {
  delay += engine().time.frameTime;
  if (delay < 1) return;
  // Set before the load, so it holds even if the load throws: a failed request is repeated only
  // after another 51 seconds, not every frame.
  delay = -50;
  try {
    engine().loadScene(names::MainMenu);
  } catch (const ContentError& e) {
    logError(sceneObject().path() + ": loadmenu", e.what());
  }
}
