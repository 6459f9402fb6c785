/*
 * Finds the driver on the topmost object of the parent chain once at set-up, then sets the local x
 * scale from its health on each frame.
 */
#include "opponents/health.hpp"

#include "opponents/enemigo.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "ui/hud_palette.hpp"

static const bool registered = registerType<health>("health");

void health::startUpStep() {
  SceneObject* root = &sceneObject();
  while (root->parent()) root = root->parent();
  ro = root->getComponent<enemigo>();
  if (!ro) {
    logWarning(sceneObject().path(), "health: the bar's root object " + root->path() +
                                         " has no enemigo; bar switched off");
    // frameStep reads ro without a null check, so it must not run when no driver was found.
    setEnabled(false);
    return;
  }
  if (colourBlindHudChosen(engine())) paintHealthBar(sceneObject());
}

void health::frameStep() {
  const math::Vec3 s = sceneObject().localScale();
  sceneObject().setLocalScale({ro->health / 100, s.y, s.z});
}
