/*
 * Offers the renderer to content as a named field and re-enables it each frame; an unset field is
 * skipped.
 */
#include "scenery/fondo.hpp"

#include "platform/core/TypeRegistry.hpp"
#include "platform/render/MeshRenderer.hpp"

static const bool registered = registerType<fondo>(
    "fondo", [](TypeBuilder<fondo>& t) { t.field("myMeshRederer", &fondo::myMeshRederer); });

void fondo::afterFrameStep() {
  if (myMeshRederer) myMeshRederer->setEnabled(true);
}
