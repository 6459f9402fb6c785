#include "camera/camara.hpp"

#include <algorithm>
#include <functional>

#include "opponents/enemigo.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/math/damped_approach.hpp"
#include "race/names.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered = registerType<camara>("camara", [](TypeBuilder<camara>& t) {
  t.field("carrocontenedor", &camara::carrocontenedor);
  t.staticField("carros", &camara::carros)
      .staticField("distancias", &camara::distancias)
      .staticField("eliminados", &camara::eliminados);
});

void camara::startUpStep() {
  try {
    engine().loadSceneAdditive(names::Pause);
  } catch (const ContentError& e) {
    // The race runs on without its pause screen.
    logError(sceneObject().path(),
             std::string("camara: the pause screen is not added: ") + e.what());
  }
  eliminados = 0;
  camerafakerotacion = sceneObject().eulerAngles().y;
  carros = engine().findAllWithTag(names::VehicleTag);
  distancias.assign(carros.size(), 10.0f);
}

void camara::afterFrameStep() {
  if (!carroprincipal::choquefuerte && engine().watched()) {
    SceneObject& rig = sceneObject();
    // A race scene holds every candidate vehicle and keeps only the chosen one; when the
    // followed candidate has been switched off, follow the vehicle actually racing.
    SceneObject* followed = carrocontenedor && carrocontenedor->activeInTree()
                                ? carrocontenedor
                                : carroprincipal::carro;
    if (followed) rig.setPosition(followed->position());
    // A fresh zero velocity every frame: at 60 frames per second 10.8 % of the gap per frame.
    float velocity = 0;
    camerafakerotacion = math::dampedApproach(camerafakerotacion, carroprincipal::fakerotacion,
                                              velocity, 0.06f, engine().time.frameTime);
    math::Vec3 e = rig.eulerAngles();
    rig.setEulerAngles({e.x, camerafakerotacion, e.z});
  }
  refreshStandings();
}

void camara::refreshStandings() {
  // Entry i is written by vehicle index into the list sorted last frame. A vehicle whose
  // controllers are both disabled keeps whatever value that sort left at its index.
  for (size_t i = 0; i < carros.size() && i < distancias.size(); ++i) {
    SceneObject& carro = *carros[i];
    carroprincipal* player = carro.getComponent<carroprincipal>();
    enemigo* driver = carro.getComponent<enemigo>();
    if (player && player->enabled())
      distancias[i] = player->puntoreal;
    else if (driver && driver->enabled())
      distancias[i] = driver->puntoreal;
  }
  std::sort(distancias.begin(), distancias.end(), std::greater<float>());
}
