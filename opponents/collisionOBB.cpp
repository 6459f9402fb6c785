/*
 * Finds which vehicle box touches this one and, for the player, turns that contact into a push,
 * sparks and a penalty. Set-up registers the box in two parallel lists; each frame refreshes its
 * pose, then scans the lists and leaves the result in `encollision` and `you`. The response reads
 * `you`, so it relies on a frame step having found a contact first. The lists, and the race state
 * a hit changes, are shared beyond the single box.
 */
#include "opponents/collisionOBB.hpp"

#include <algorithm>
#include <cmath>

#include "audio/sonidos.hpp"
#include "camera/camara.hpp"
#include "camera/camaramovimiento.hpp"
#include "opponents/enemigo.hpp"
#include "opponents/item.hpp"
#include "opponents/vehicle_contact.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "race/Main.hpp"
#include "ui/Finish.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered =
    registerType<collisionOBB>("collisionOBB", [](TypeBuilder<collisionOBB>& t) {
      t.field("tamano", &collisionOBB::tamano)
          .within(Range{0, 100, true})
          .field("encollision", &collisionOBB::encollision)
          .field("you", &collisionOBB::you);
      // A box is no asset: its list resets but is not traced.
      t.classWide("carrosOBB", &collisionOBB::carrosOBB)
          .staticField("carrosTransOBB", &collisionOBB::carrosTransOBB);
    });

namespace {

// A direction this short has no axis to test along.
math::Vec3 axisOrZero(math::Vec3 v) {
  float l = v.length();
  return l > 0.00001f ? v / l : math::Vec3::zero();
}

// Half the extent of box `b` along unit axis `l`.
float reach(const OBB& b, math::Vec3 l) {
  // Each side adds its projection on the axis: for an axis halfway between right and forward,
  // sides of 2 and 4 give 0.5 * (0.71 * 2 + 0.71 * 4), about 2.1.
  return 0.5f *
         (std::fabs(math::dot(b.right, l)) * b.size.x + std::fabs(math::dot(b.up, l)) * b.size.y +
          std::fabs(math::dot(b.forward, l)) * b.size.z);
}

}  // namespace

OBB::OBB(const SceneObject& ts, math::Vec3 sizeValue)
    : pos(ts.position()),
      forward(ts.forward()),
      right(ts.right()),
      up(ts.up()),
      size(sizeValue),
      len(sizeValue.length()) {}

void collisionOBB::startUpStep() {
  const float m = std::max({tamano.x, tamano.y, tamano.z});
  // Boxes of one size touch with centres at most 1.73 times the longest side apart, so twice that
  // side is a cut-off that drops no contact between them.
  maxsize = m + m;
  myindex = static_cast<int>(carrosOBB.size());
  myOBB = std::make_shared<OBB>(sceneObject(), tamano);
  carrosOBB.push_back(myOBB);
  carrosTransOBB.push_back(&sceneObject());
}

void collisionOBB::beforeDestroy() {
  // Both lists lose this box's entry together, so they stay paired.
  auto at = std::find(carrosOBB.begin(), carrosOBB.end(), myOBB);
  if (!myOBB || at == carrosOBB.end()) return;
  // Taken before the erase, which makes `at` invalid; the same index then finds the paired entry.
  const auto i = at - carrosOBB.begin();
  carrosOBB.erase(at);
  carrosTransOBB.erase(carrosTransOBB.begin() + i);
}

void collisionOBB::frameStep() {
  if (!myOBB) return;
  // The box follows its vehicle, turns included.
  const SceneObject& o = sceneObject();
  // Other boxes move in their own frame step, so those that run later are still tested at their
  // previous pose.
  myOBB->pos = o.position();
  myOBB->forward = o.forward();
  myOBB->right = o.right();
  myOBB->up = o.up();

  // The flag is cleared each frame while `you` keeps the last vehicle touched, so `you` alone does
  // not mean contact.
  encollision = false;
  for (size_t i = 0; i < carrosOBB.size(); ++i) {
    const OBB& other = *carrosOBB[i];
    if (carrosOBB[i] == myOBB || math::distance(myOBB->pos, other.pos) < 0.00001f) continue;
    // A vehicle switched off (taken down, or a candidate left out of the race) is not there.
    if (!carrosTransOBB[i]->activeInTree()) continue;
    if (math::distance(myOBB->pos, other.pos) > maxsize) continue;
    if (TestIntersection(*myOBB, other)) {
      encollision = true;
      you = carrosTransOBB[i];
      // The first touching box in list order wins; a second contact in the same frame is not
      // reported.
      break;
    }
  }
}

bool collisionOBB::TestIntersection(const OBB& obb1, const OBB& obb2) {
  // Boxes are apart exactly when one of these axes separates them: the three face normals of each
  // and the nine cross products of their edges. Parallel edges give no cross axis, and the face
  // normals cover that case.
  const math::Vec3 axes[15] = {obb1.forward,
                               obb1.right,
                               obb1.up,
                               obb2.forward,
                               obb2.right,
                               obb2.up,
                               axisOrZero(math::cross(obb1.forward, obb2.forward)),
                               axisOrZero(math::cross(obb1.forward, obb2.right)),
                               axisOrZero(math::cross(obb1.forward, obb2.up)),
                               axisOrZero(math::cross(obb1.right, obb2.forward)),
                               axisOrZero(math::cross(obb1.right, obb2.right)),
                               axisOrZero(math::cross(obb1.right, obb2.up)),
                               axisOrZero(math::cross(obb1.up, obb2.forward)),
                               axisOrZero(math::cross(obb1.up, obb2.right)),
                               axisOrZero(math::cross(obb1.up, obb2.up))};
  const math::Vec3 t = obb1.pos - obb2.pos;
  for (const math::Vec3& l : axes) {
    if (l == math::Vec3::zero()) continue;
    // Unit boxes lined up with centres 1.2 apart are separated (1.2 > 0.5 + 0.5); at 1 they still
    // touch.
    if (std::fabs(math::dot(t, l)) > reach(obb1, l) + reach(obb2, l)) return false;
  }
  return true;
}

void collisionOBB::respondToContact(carroprincipal& player, float dt) {
  if (!you) return;
  namespace vc = vehicle_contact;
  SceneObject& car = player.sceneObject();
  const math::Vec3 p = car.position(), right = car.right(), forward = car.forward();
  const math::Vec3 other = you->position();

  // Pushed away from a vehicle beside, turning away from it.
  const vc::Side side = vc::sideOf(p, right, forward, other);
  if (player.chispas) player.chispas->setLocalPosition(vc::sparkPosition(side));
  if (side == vc::Side::Right) {
    car.translate({-dt, 0, 0});
    carroprincipal::fakerotacion -= 20 * dt;
  } else if (side == vc::Side::Left) {
    car.translate({dt, 0, 0});
    carroprincipal::fakerotacion += 20 * dt;
  }

  // A lasting contact hits again only once most sparks of the last hit have died.
  ParticleEmitter* sparks =
      player.chispas ? player.chispas->getComponent<ParticleEmitter>() : nullptr;
  const int live = sparks ? sparks->particleCount() : 0;
  // A hit emits sparks and so raises the count this gate reads; without an emitter the count is 0.
  if (live < vc::hitGate(player.speed, player.MaxSpeed)) {
    sonidos::playchoque();
    if (sparks) sparks->emit(vc::HitSparks);
    if (camaramovimiento::cam) {
      const float r = static_cast<float>(engine().random.range(-10, 10));
      camaramovimiento::cam->setLocalEulerAngles({0, r, r});
    }

    SceneObject* root = you;
    while (root->parent()) root = root->parent();
    enemigo* driver = root->getComponent<enemigo>();
    const bool otherPays = vc::otherTakesTheHit(p, forward, other);
    // When the other vehicle should pay but has no driver, nobody is charged; the player can pay
    // without one.
    if (!otherPays || driver) {
      const vc::Outcome o = vc::hit(Main::gamemode, otherPays, driver ? driver->health : 0);
      player.speed *= o.playerSpeedFactor;
      item::Turbo = vc::applyToTurbo(o, item::Turbo);
      if (driver) {
        driver->speed *= o.otherSpeedFactor;
        driver->health += o.healthChange;
        // The driver announces its own take-down; the count and the race's end are decided here,
        // where the hit landed.
        if (o.healthChange < 0 && driver->health < 0) {
          Main::enemigoseliminados += 1;
          // With 6 entries in `distancias`, the fifth take-down ends the race as a win.
          if (static_cast<int>(camara::distancias.size()) == Main::enemigoseliminados + 1) {
            Main::terminado = true;
            Finish::win = true;
          }
        }
      }
    }
  }

  // This stands outside the hit block, so the turn from the push carries over on contact frames
  // without a hit too.
  player.slowrotacion = carroprincipal::fakerotacion;
}
