/*
 * Compares the pickup's position with the player's vehicle on each frame; once in reach, it
 * credits a static total shared by all pickups, counts itself, plays a sound and removes its
 * object.
 */
#include "opponents/item.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sonidos.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered = registerType<item>("item", [](TypeBuilder<item>& t) {
  registerEnumNames<itemType>({{"Turbo", 0}, {"Vida", 1}});
  t.field("tipo", &item::tipo)
      .field("rango", &item::rango)
      .within(0, 100)
      .field("cantidad", &item::cantidad)
      .within(0, 1000);
  t.staticField("Turbo", &item::Turbo).staticField("Vida", &item::Vida);
  t.staticField("taken", &item::taken);
});

// A box test, not a sphere: with reach 5, an offset of 4 on all three axes counts, though it is
// about 6.9 units away.
bool item::inReach(math::Vec3 at, math::Vec3 car, float reach) {
  return std::fabs(at.x - car.x) < reach && std::fabs(at.y - car.y) < reach &&
         std::fabs(at.z - car.z) < reach;
}

void item::frameStep() {
  if (!carroprincipal::carro) return;
  mypos = sceneObject().position();
  carpos = carroprincipal::carro->position();
  if (!inReach(mypos, carpos, rango)) return;
  switch (tipo) {
    case itemType::Vida:
      Vida += cantidad;
      break;
    case itemType::Turbo:
      // Only this reserve is capped: 98 plus 5 gives 100.
      Turbo = std::min(Turbo + cantidad, 100.0f);
      break;
    default:
      // An unknown kind leaves before the count and the removal, so the pickup stays.
      return;
  }
  ++taken;
  sonidos::playitem();
  // Gone at once, so nothing can take it a second time this frame; the object follows at the
  // end of the frame.
  sceneObject().setActive(false);
  engine().destroy(sceneObject());
}
