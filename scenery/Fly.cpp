#include "scenery/Fly.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/Camera.hpp"

static const bool registered = registerType<Fly>("Fly", [](TypeBuilder<Fly>& t) {
  t.field("speed", &Fly::speed).field("rotateSpeed", &Fly::rotateSpeed).field("div", &Fly::div);
  t.field("startFrom", &Fly::startFrom);
});

void Fly::switchView(Camera& view) {
  view.setEnabled(!view.enabled());
  if (!view.enabled() || !startFrom) return;
  sceneObject().setPosition(startFrom->position());
  // Pitch and heading of the view's forward; its roll is dropped, as the fly view has none.
  const math::Vec3 f = startFrom->forward();
  rotation = {-std::asin(std::clamp(f.y, -1.0f, 1.0f)) * math::Rad2Deg,
              std::atan2(f.x, f.z) * math::Rad2Deg, 0};
}

void Fly::afterFrameStep() {
  const Input& input = engine().input;
  Camera* view = sceneObject().getComponent<Camera>();
  if (view && input.keyPressed(SwitchKey)) switchView(*view);
  if (view && !view->enabled()) return;

  // A divisor of 0 would turn the view by infinite angles: it holds the view still instead.
  const float look = div != 0 ? rotateSpeed / static_cast<float>(div) : 0.0f;
  rotation.y += input.axis("Mouse X") * look;
  rotation.x -= input.axis("Mouse Y") * look;
  sceneObject().setEulerAngles({rotation.x, rotation.y, 0});
  const float step = engine().time.frameTime * speed;
  sceneObject().translate({input.axis("Horizontal") * step, 0, input.axis("Vertical") * step});
}
