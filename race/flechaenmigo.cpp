/*
 * Caches the tagged vehicles and the arrow's renderer once at start-up, then each frame picks the
 * chaser by race place and turns its distance into the arrow's direction and alpha.
 */
#include "race/flechaenmigo.hpp"

#include "opponents/enemigo.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "race/names.hpp"
#include "ui/hud_palette.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered = registerType<flechaenmigo>(
    "flechaenmigo", [](TypeBuilder<flechaenmigo>& t) { t.onlyWatched(); });

// At 5 units this gives 1 - 5 / 20 = 0.75; from 20 on the comparison fails, so alpha never goes
// negative.
float flechaenmigo::opacityAt(float distance) {
  return distance < Reach ? 1 - distance / Reach : 0.0f;
}

void flechaenmigo::startUpStep() {
  carros = engine().findAllWithTag(names::VehicleTag);
  SceneObject* shape = sceneObject().child(0);
  arrow = shape ? shape->getComponent<MeshRenderer>() : nullptr;
  if (!arrow)
    logWarning(sceneObject().path(),
               "flechaenmigo: the arrow needs a first child with a MeshRenderer; none is shown");
  else if (colourBlindHudChosen(engine()))
    paintChaserArrow(*arrow);
}

SceneObject* flechaenmigo::findChaser() const {
  const carroprincipal* player =
      carroprincipal::carro ? carroprincipal::carro->getComponent<carroprincipal>() : nullptr;
  if (!player) return nullptr;
  SceneObject* chaser = nullptr;
  // When several qualify, the last one wins.
  for (SceneObject* car : carros) {
    const enemigo* driver = car->getComponent<enemigo>();
    // With the player in place 3, only an enabled driver in place 4 matches.
    if (driver && driver->enabled() && driver->posicion == player->posicion + 1) chaser = car;
  }
  return chaser;
}

void flechaenmigo::frameStep() {
  cerca = findChaser();
  if (!arrow) return;
  Material& look = arrow->material();
  math::Color tint = look.getColor(names::TintColor);
  float a = 0;
  if (cerca) {
    // A non-null chaser implies carroprincipal::carro is set, because findChaser returns null
    // without it.
    const float distance = (cerca->position() - carroprincipal::carro->position()).length();
    if (distance < Reach) {
      const math::Vec3 target = cerca->position();
      // Taking the arrow's own height for the target keeps it from tilting when the chaser is
      // higher or lower.
      sceneObject().lookAt({target.x, sceneObject().position().y, target.z});
      a = opacityAt(distance);
    }
  }
  // Written even without a chaser, so the arrow disappears instead of keeping its last alpha; the
  // colour channels stay as read.
  tint.a = a;
  look.setColor(names::TintColor, tint);
}
