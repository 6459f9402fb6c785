/*
 * Requests the control choice scene and reports whether a load is now pending, turning a
 * ContentError into a log line and a false result.
 */
#include "ui/control_choice.hpp"

#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/log.hpp"
#include "race/names.hpp"

bool loadControlChoice(Engine& engine, std::string_view where) {
  if (engine.sceneLoadUnderWay()) return true;
  try {
    engine.loadScene(names::InstruccionesControles);
  } catch (const ContentError& e) {
    logError(where, std::string("cannot go on to the control choice: ") + e.what());
    return false;
  }
  return true;
}
