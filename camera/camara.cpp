#include "camera/camara.hpp"

#include "platform/Engine.hpp"
#include "platform/TypeRegistry.hpp"
#include "platform/damped_approach.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered = registerType<camara>("camara", [](TypeBuilder<camara>& t) {
  t.field("carrocontenedor", &camara::carrocontenedor);
  t.staticField("carros", &camara::carros)
      .staticField("distancias", &camara::distancias)
      .staticField("eliminados", &camara::eliminados);
  t.resetStatics(&camara::resetStatics);
});

void camara::start() {
  camerafakerotacion = gameObject().eulerAngles().y;
}

void camara::lateUpdate() {
  if (carroprincipal::choquefuerte) return;
  GameObject& rig = gameObject();
  // A race scene holds every candidate vehicle and keeps only the chosen one; when the
  // followed candidate has been switched off, follow the vehicle actually racing.
  GameObject* followed = carrocontenedor && carrocontenedor->activeInHierarchy()
                             ? carrocontenedor
                             : carroprincipal::carro;
  if (followed) rig.setPosition(followed->position());
  // A fresh zero velocity every frame: at 60 frames per second 10.8 % of the gap per frame.
  float velocity = 0;
  camerafakerotacion = math::dampedApproach(camerafakerotacion, carroprincipal::fakerotacion,
                                            velocity, 0.06f, engine().time.deltaTime);
  math::Vec3 e = rig.eulerAngles();
  rig.setEulerAngles({e.x, camerafakerotacion, e.z});
}
