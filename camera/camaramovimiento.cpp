#include "camera/camaramovimiento.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered =
    registerType<camaramovimiento>("camaramovimiento", [](TypeBuilder<camaramovimiento>& t) {
      t.onlyWatched();
      t.staticField("cam", &camaramovimiento::cam);
    });

void camaramovimiento::startUpStep() {
  cam = &sceneObject();
  if (Camera* view = sceneObject().getComponent<Camera>())
    carroprincipal::cfield = view->fieldOfView;
  posisionreset = sceneObject().localPosition();
  rotacionreset = sceneObject().localRotation();
}

void camaramovimiento::afterFrameStep() {
  SceneObject& self = sceneObject();
  // The sideways offset would be steering x 0 x (speed / top speed): always 0, and written so
  // it cannot turn into 0 x infinity before the first top speed is published.
  self.setLocalPosition({0, posisionreset.y, posisionreset.z});
  if (carroprincipal::choquefuerte) {
    if (carroprincipal::carro) self.lookAt(carroprincipal::carro->position(), math::Vec3::up());
  } else {
    self.setLocalRotation(
        math::Quat::slerp(self.localRotation(), rotacionreset, 2 * engine().time.frameTime));
  }
  Camera* view = self.getComponent<Camera>();
  Camera* childView = self.child(0) ? self.child(0)->getComponent<Camera>() : nullptr;
  if (view && childView) childView->fieldOfView = view->fieldOfView;
}
