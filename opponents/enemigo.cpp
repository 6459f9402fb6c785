/*
 * Drives a vehicle without a player: each frame it sets a speed, bends its heading away from what
 * two diagonal rays hit, moves along that heading and then updates its race progress. Set-up
 * either starts this driver or, on a player's vehicle not yet handed over, puts it to sleep and
 * enables the player's controller. The steps share the speed, boost and heading fields, so their
 * order in the frame matters. Standings, countdown and difficulty come from static members of
 * other classes.
 */
#include "opponents/enemigo.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "camera/camara.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Texture.hpp"
#include "race/Main.hpp"
#include "race/names.hpp"
#include "ui/Popup.hpp"
#include "vehicle/carroprincipal.hpp"
#include "vehicle/race_progress.hpp"

// Initialising this constant performs the registration as a side effect during static
// initialisation; nothing calls it explicitly.
static const bool registered = registerType<enemigo>("enemigo", [](TypeBuilder<enemigo>& t) {
  t.field("aceleracion", &enemigo::aceleracion)
      .within(0, 10000)
      .field("velocidadMaxima", &enemigo::velocidadMaxima)
      .within(0, 500)
      .field("speed", &enemigo::speed)
      .field("rotateSpeed", &enemigo::rotateSpeed)
      .field("slowrotacion", &enemigo::slowrotacion)
      .field("enemyfakerotacion", &enemigo::enemyfakerotacion)
      .field("punto", &enemigo::punto)
      .field("puntoreal", &enemigo::puntoreal)
      .field("posicion", &enemigo::posicion)
      .field("lap", &enemigo::lap)
      .field("eliminado", &enemigo::eliminado)
      .field("health", &enemigo::health);
  // Registered as static because one countdown flag serves every driver.
  t.staticField("espera", &enemigo::espera);
  t.operation("reset", &enemigo::reset);
});

namespace {

constexpr float ProbeLength = 24;
// A probe that starts on a surface reports a distance of 0; the turn divides by it, so it is
// taken as this close instead.
constexpr float NearestProbeHit = 0.05f;

bool probeSees(const RayHit& hit) {
  return hit.tag == names::WallTag || hit.tag == names::VehicleTag;
}

}  // namespace

void enemigo::startUpStep() {
  health = 100;
  speed = 0;
  lap = 1;
  punto = 1;
  enemyfakerotacion = sceneObject().eulerAngles().y;
  waypoints = engine().findByPath(names::WayPointsPath);
  capsule = sceneObject().getComponent<CharacterCapsule>();

  carroprincipal* player = sceneObject().getComponent<carroprincipal>();
  // The early return comes before the capsule warning, and the path is checked without a report
  // here.
  if (player && !handedOver) {
    // The player's vehicle starts under the player's control with this driver asleep; the
    // player's controller reports a bad path itself.
    pathValid = race_progress::pathProblem(waypoints).empty();
    player->setEnabled(true);
    setEnabled(false);
    return;
  }
  if (!capsule)
    logWarning(sceneObject().path(),
               "enemigo: the vehicle has no CharacterCapsule and will drive through walls");
  pathValid = race_progress::acceptPath(*this, waypoints);
}

void enemigo::frameStep() {
  const float dt = engine().time.frameTime;
  // Shared by all drivers and rewritten by each one every frame; it must be set before updateSpeed
  // reads it.
  espera = carroprincipal::conteo >= 0;
  // Runs before updateSpeed so that a vehicle taken down this frame starts losing speed in the
  // same frame.
  checkTakedown(dt);
  updateSpeed(dt);
  probe({-1, 0, 1}, 1, dt);
  probe({1, 0, 1}, -1, dt);
  // Both probes add to one steered heading before it is applied, so they cast from the same
  // rotation and their turns can cancel out.
  setHeading();
  travel(dt);
  countProgress();
}

void enemigo::checkTakedown(float dt) {
  // Zero is not enough: at 26 per hit, health goes 100, 74, 48, 22, -4, so the fourth hit takes
  // the vehicle down. The flag keeps the announcement from repeating.
  if (health < 0 && !eliminado) {
    eliminado = true;
    announceTakedown();
  }
  if (!eliminado) return;
  eliminadotiempo -= dt;
  if (eliminadotiempo <= 0 && eliminadotiempo > -100) sceneObject().setActive(false);
}

void enemigo::announceTakedown() {
  // The vehicle contact has already counted this take-down.
  const int left = static_cast<int>(camara::distancias.size()) - Main::enemigoseliminados - 1;
  if (left < 1) return;
  Popup::ShowPopup("<size=18>Takedown</size>\n<size=16><color=#999999>" + std::to_string(left) +
                       " Enemies left</color></size>",
                   engine().assets.find<Texture>(names::TakedownIcon), 3.5f, 0.35f, 0.35f);
}

float enemigo::boostCeiling() const {
  // Without standings there is nobody to be placed against.
  if (camara::distancias.empty()) return 0;
  // With a velocidadMaxima of 210 and six standings entries, each unit of posicionBoost is worth
  // 4200 / 6 = 700.
  return velocidadMaxima * 20 / static_cast<float>(camara::distancias.size()) *
         static_cast<float>(carroprincipal::posicionBoost);
}

void enemigo::updateSpeed(float dt) {
  if (espera || eliminado) {
    // Capping the step at 1 keeps a frame longer than a second from pushing the speed below zero.
    speed = speed + (0 - speed) * std::min(dt, 1.0f);
    return;
  }
  speed += 2 * aceleracion * dt;
  speed = std::min(speed, velocidadMaxima * 20);
  // There is no dead band, so the boost hovers around the ceiling, moving 200 per second, or 400
  // in survival.
  float rate = boostenemy < boostCeiling() ? 200.0f : -200.0f;
  if (Main::gamemode == GameType::Survival) rate *= 2;
  boostenemy = std::max(boostenemy + rate * dt, 0.0f);
  // May be negative. At speed 4200, boost 700 and difficulty 0.1 it is 280; travel adds half,
  // giving 4340 x 0.02 = 86.8 units per second.
  boostenemyoffset = boostenemy - speed * Main::dificultadS;
}

// The turn rate is rotateSpeed x 12 / distance: with rotateSpeed 20, a hit 6 units away turns 40
// degrees per second, and one at the 0.05 floor 4800.
void enemigo::probe(math::Vec3 localDirection, float side, float dt) {
  SceneObject& o = sceneObject();
  std::optional<RayHit> hit =
      Physics::of(engine()).rayCast(o.position(), o.toWorldDirection(localDirection), ProbeLength);
  if (!hit || !probeSees(*hit)) return;
  const float d = hit->distance;
  // Turn away from what the probe sees, the harder the nearer.
  enemyfakerotacion += rotateSpeed * dt / (std::max(d, NearestProbeHit) / (side * 12));
  if (d < 0.7f && speed > velocidadMaxima * 20 * 0.25f)
    speed = speed * (1 - (dt * (d / -12 * 0.25f) + 1));
}

void enemigo::setHeading() {
  SceneObject& o = sceneObject();
  math::Vec3 e = o.eulerAngles();
  o.setEulerAngles({e.x, enemyfakerotacion, e.z});
  slowrotacion = slowrotacion - (slowrotacion - enemyfakerotacion);
}

void enemigo::travel(float dt) {
  // Degrees to radians; heading 0 travels along +z and 90 along +x.
  const float h = slowrotacion * 0.017453292f;
  // The fall term scales with the speed too, so a standing opponent does not sink.
  math::Vec3 displacement = math::Vec3{math::sin(h), gravedad, math::cos(h)} *
                            (speed + boostenemyoffset * 0.5f) * 0.02f * dt;
  if (capsule)
    capsule->move(displacement);
  else
    sceneObject().setPosition(sceneObject().position() + displacement);
}

void enemigo::countProgress() {
  if (!pathValid) return;
  race_progress::waypointPositions(*waypoints, pathPoints);
  const int32_t n = static_cast<int32_t>(pathPoints.world.size());
  const math::Vec3 p = sceneObject().position();
  // Opponents reach waypoints by the straight-line distance; the path was checked at set-up.
  race_progress::reachWaypoints(
      pathPoints, p, [&](math::Vec3 w) { return math::distance(w, p); }, punto, lap, nearWaypoints);

  // Last frame's value against the list sorted after last frame.
  posicion = race_progress::place(camara::distancias, puntoreal, posicion);

  // Taken after reachWaypoints, which may have advanced punto, so the distance is to the waypoint
  // now ahead.
  const math::Vec3 next = pathPoints.world[static_cast<size_t>(race_progress::nextIndex(punto, n))];
  puntoreal = race_progress::value(punto, math::distance(next, p), lap);
}

void enemigo::reset() {
  if (!waypoints) return;
  // Waypoint numbers start at 1 and children at 0, so punto 3 picks child 2; the test keeps a
  // smaller punto from wrapping in the unsigned cast.
  SceneObject* last = punto >= 1 ? waypoints->child(static_cast<size_t>(punto - 1)) : nullptr;
  if (!last) return;
  sceneObject().setPosition(last->position());
  sceneObject().setEulerAngles(last->eulerAngles());
}
