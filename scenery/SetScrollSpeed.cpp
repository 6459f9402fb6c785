/*
 * Looks up the renderer once at creation, then advances a timer by scaled frame time and passes it
 * to the material every frame.
 */
#include "scenery/SetScrollSpeed.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "race/names.hpp"

static const bool registered =
    registerType<SetScrollSpeed>("SetScrollSpeed", [](TypeBuilder<SetScrollSpeed>& t) {
      t.onlyWatched();
      t.field("flipDirection", &SetScrollSpeed::flipDirection)
          .field("speed", &SetScrollSpeed::speed);
    });

void SetScrollSpeed::creationStep() {
  renderer_ = sceneObject().getComponent<MeshRenderer>();
  if (!renderer_)
    logError(sceneObject().path(),
             "SetScrollSpeed: no MeshRenderer on this object; put the script on the object "
             "that draws the scrolling surface (the timer runs, nothing shows it)");
}

void SetScrollSpeed::frameStep() {
  // At speed 2, a 0.5 second frame adds 1, or subtracts 1 when flipped; changing the direction
  // midway continues from the current value, so the texture does not jump.
  timer += engine().time.frameTime * (flipDirection ? -speed : speed);
  if (renderer_) renderer_->material().setFloat(names::EnvTimer, timer);
}
