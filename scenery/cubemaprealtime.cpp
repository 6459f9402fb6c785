/*
 * Keeps a cubemap of the surroundings fresh and shows it through a material. The creation step
 * checks the content's fields and disables the script when one is empty; frameStep dereferences
 * them unchecked and relies on that. Start-up then fixes the viewpoint, and each frame tests the
 * elapsed time before rendering and handing the result over.
 */
#include "scenery/cubemaprealtime.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Texture.hpp"
#include "race/names.hpp"

static const bool registered =
    registerType<cubemaprealtime>("cubemaprealtime", [](TypeBuilder<cubemaprealtime>& t) {
      t.onlyWatched();
      t.field("trans", &cubemaprealtime::trans).field("cubemap", &cubemaprealtime::cubemap);
      t.field("currentMaterial", &cubemaprealtime::currentMaterial)
          .field("updateRate", &cubemaprealtime::updateRate);
    });

// The order decides which field is reported when several are empty. creationStep matches these
// names to choose its advice, and any name other than "cubemap" or "trans" gets the material's.
const char* cubemaprealtime::missingField() const {
  if (!cubemap) return "cubemap";
  if (!trans) return "trans";
  if (!currentMaterial) return "currentMaterial";
  return nullptr;
}

void cubemaprealtime::creationStep() {
  const char* field = missingField();
  if (!field) return;
  static const char* const fixes[] = {
      "name a cubemap asset (content/cubemaps/NAME.json) to render the reflections into",
      "give the path of the object the reflections are seen from",
      "name the material that shows the reflections"};
  const std::string f = field;
  const char* fix = f == "cubemap" ? fixes[0] : f == "trans" ? fixes[1] : fixes[2];
  Scene* scene = sceneObject().scene();
  logError("scene \"" + (scene ? scene->name : std::string("?")) + "\"",
           sceneObject().path() + ": cubemaprealtime: field " + f + ": none set; " + fix +
               " (the reflection stays off)");
  setEnabled(false);
}

// From here on the viewpoint is this copy, so assigning `trans` later moves nothing.
void cubemaprealtime::startUpStep() {
  renderFromPosition = trans;
}

void cubemaprealtime::frameStep() {
  const Time& time = engine().time;
  const double now = time.time;
  // At time 0 with the default rate, -0.2 is above the initial -1, so the first frame renders.
  if (now - updateRate <= minz) return;
  // Taking off the frame's duration shortens the wait by that much: a render at 1.00 s in a 0.02 s
  // frame stores 0.98, and the next comes once the time passes 1.18 s.
  minz = static_cast<float>(now - time.frameTime);
  renderCubemap();
  currentMaterial->setCubemap(names::CubeProperty, cubemap);
  if (auto* renderer = sceneObject().getComponent<MeshRenderer>())
    renderer->setSharedMaterial(currentMaterial);
}

math::Vec3 cubemaprealtime::renderPosition() const {
  // Until start-up has run there is no viewpoint, and this object's own position serves.
  if (!renderFromPosition) return sceneObject().position();
  if (auto* renderer = renderFromPosition->getComponent<MeshRenderer>())
    return renderer->boundsCenter();
  return renderFromPosition->position();
}

void cubemaprealtime::renderCubemap() {
  Engine& e = engine();
  // The generator keeps its seed to itself; the frame number tells the cameras apart.
  SceneObject& go = e.createObject("CubemapCamera" + std::to_string(e.time.frameCount));
  auto& camera = go.addComponent<Camera>();
  camera.backgroundColor = math::Color::black();
  camera.cullingMask = CullingMask;
  go.setPosition(renderPosition());
  // No rotation is taken from the viewpoint object, so its turning does not turn the faces.
  go.setRotation(math::Quat::identity());
  camera.renderToCubemap(*cubemap);
  ++renders_;
  e.destroyNow(go);
}
