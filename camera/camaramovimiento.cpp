#include "camera/camaramovimiento.hpp"

#include "platform/Camera.hpp"
#include "platform/Engine.hpp"
#include "platform/TypeRegistry.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered =
    registerType<camaramovimiento>("camaramovimiento", [](TypeBuilder<camaramovimiento>& t) {
      t.staticField("cam", &camaramovimiento::cam);
      t.resetStatics(&camaramovimiento::resetStatics);
    });

void camaramovimiento::start() {
  cam = &gameObject();
  if (Camera* view = gameObject().getComponent<Camera>())
    carroprincipal::cfield = view->fieldOfView;
  posisionreset = gameObject().localPosition();
  rotacionreset = gameObject().localRotation();
}

void camaramovimiento::lateUpdate() {
  GameObject& self = gameObject();
  // The sideways offset would be steering x 0 x (speed / top speed): always 0, and written so
  // it cannot turn into 0 x infinity before the first top speed is published.
  self.setLocalPosition({0, posisionreset.y, posisionreset.z});
  if (carroprincipal::choquefuerte) {
    if (carroprincipal::carro) self.lookAt(carroprincipal::carro->position(), math::Vec3::up());
  } else {
    self.setLocalRotation(
        math::Quat::slerp(self.localRotation(), rotacionreset, 2 * engine().time.deltaTime));
  }
  Camera* view = self.getComponent<Camera>();
  Camera* childView = self.child(0) ? self.child(0)->getComponent<Camera>() : nullptr;
  if (view && childView) childView->fieldOfView = view->fieldOfView;
}
