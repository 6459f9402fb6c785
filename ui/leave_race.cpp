/*
 * Requests the scene that follows a race, either the main menu or the open race again, and turns a
 * ContentError into a log line so that callers carry on.
 */
#include "ui/leave_race.hpp"

#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/log.hpp"
#include "race/names.hpp"

void loadMainMenu(Engine& engine, std::string_view where) {
  try {
    engine.loadScene(names::MainMenu);
  } catch (const ContentError& e) {
    logError(where, std::string("cannot go back to the main menu: ") + e.what());
  }
}

void reloadRace(Engine& engine, std::string_view where) {
  Scene* race = engine.activeScene();
  // Build index 0 is valid; only a negative one means the scene is not listed.
  if (!race || race->buildIndex < 0) {
    logError(where, "cannot restart the race: the open scene is not in the build list");
    return;
  }
  try {
    engine.loadScene(race->buildIndex);
  } catch (const ContentError& e) {
    logError(where, std::string("cannot restart the race: ") + e.what());
  }
}
