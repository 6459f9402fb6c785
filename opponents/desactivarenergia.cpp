/*
 * Switches its object off in the frame step whenever the game mode is anything but survival.
 */
#include "opponents/desactivarenergia.hpp"

#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "race/Main.hpp"

static const bool registered = registerType<desactivarenergia>("desactivarenergia");

void desactivarenergia::frameStep() {
  if (Main::gamemode != GameType::Survival) sceneObject().setActive(false);
}
