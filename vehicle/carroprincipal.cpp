#include "vehicle/carroprincipal.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "audio/sonidos.hpp"
#include "camera/camara.hpp"
#include "camera/camaramovimiento.hpp"
#include "opponents/collisionOBB.hpp"
#include "opponents/item.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/math/damped_approach.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "race/Main.hpp"
#include "race/names.hpp"
#include "ui/Finish.hpp"
#include "vehicle/race_progress.hpp"
#include "vehicle/steering_step.hpp"
#include "vehicle/wall_contact.hpp"

static const bool registered =
    registerType<carroprincipal>("carroprincipal", [](TypeBuilder<carroprincipal>& t) {
      using C = carroprincipal;
      t.field("sonidochoque", &C::sonidochoque)
          .field("velocidady", &C::velocidady)
          .field("MaxSpeed", &C::MaxSpeed)
          .within(0, 10000)
          .field("acceleracion", &C::acceleracion)
          .within(0, 10000)
          .field("speed", &C::speed)
          .field("rotateSpeed", &C::rotateSpeed)
          .field("slowrotacion", &C::slowrotacion)
          .field("punto", &C::punto)
          .field("puntoreal", &C::puntoreal)
          .field("posicion", &C::posicion)
          .field("freno", &C::freno)
          .field("chispas", &C::chispas)
          .field("turboboost", &C::turboboost)
          .field("cdelay", &C::cdelay);
      t.staticField("choque", &C::choque)
          .staticField("choquefuerte", &C::choquefuerte)
          .staticField("choquedireccion", &C::choquedireccion)
          .staticField("choquerotacionz", &C::choquerotacionz)
          .staticField("choquerotacionx", &C::choquerotacionx)
          .staticField("choquerotaciony", &C::choquerotaciony)
          .staticField("choquemovimiento", &C::choquemovimiento)
          .staticField("carro", &C::carro)
          .staticField("posicionBoost", &C::posicionBoost)
          .staticField("cfield", &C::cfield)
          .staticField("suelonormal", &C::suelonormal)
          .staticField("Sspeed", &C::Sspeed)
          .staticField("Smaxspeed", &C::Smaxspeed)
          .staticField("fakerotacion", &C::fakerotacion)
          .staticField("lap", &C::lap)
          .staticField("posicionshow", &C::posicionshow)
          .staticField("lapshow", &C::lapshow)
          .staticField("steering", &C::steering)
          .staticField("steeringwheel", &C::steeringwheel)
          .staticField("espera", &C::espera)
          .staticField("conteo", &C::conteo);
    });

namespace {

// The damped approach with a fresh zero velocity, as every caller here uses it: each call
// moves the value by a frame-rate-dependent share of the remaining distance.
float approach(float current, float target, float smoothTime, float dt) {
  float velocity = 0;
  return math::dampedApproach(current, target, velocity, smoothTime, dt);
}

math::Vec3 approach(math::Vec3 current, math::Vec3 target, float smoothTime, float dt) {
  math::Vec3 velocity;
  return math::dampedApproach(current, target, velocity, smoothTime, dt);
}

}  // namespace

void carroprincipal::resetstatic() {
  choque = false;
  choquefuerte = false;
  math::Vec3 e = sceneObject().eulerAngles();
  sceneObject().setEulerAngles({0, e.y, e.z});
  choquerotacionz = choquerotacionx = choquerotaciony = 0;
  posicionBoost = 4;
  Sspeed = 0;
  Smaxspeed = 300;
  fakerotacion = 0;
  lap = 1;
  espera = 3;
  conteo = 3;
  posicionshow = "4/4";
  lapshow = "1/2";
  steering = 0;
  steeringwheel = 0;
}

void carroprincipal::startUpStep() {
  if (!(MaxSpeed > 0)) {
    // Every speed rule divides by the top speed.
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", MaxSpeed);
    logError(sceneObject().path(),
             std::string("carroprincipal: field MaxSpeed must be above 0 (is ") + shown +
                 "); using 300");
    MaxSpeed = 300;
  }
  capsule = sceneObject().getComponent<CharacterCapsule>();
  if (!capsule)
    logWarning(sceneObject().path(),
               "carroprincipal: the vehicle has no CharacterCapsule and will drive through walls");
  resetstatic();
  speed = 0;
  lap = 1;
  punto = 1;
  myobb = sceneObject().getComponentInTree<collisionOBB>();
  carro = &sceneObject();
  fakerotacion = sceneObject().eulerAngles().y;
  waypoints = engine().findByPath(names::WayPointsPath);
  pathValid = race_progress::acceptPath(*this, waypoints);
  Sspeed = speed;
  Smaxspeed = MaxSpeed;
  _main = engine().find(names::MainGame);
}

float carroprincipal::cameraFieldOfView() const {
  float k = Main::gamemode == GameType::Survival ? 20.0f : 30.0f;
  return cfield + turboboost / (MaxSpeed / 6) * k;
}

void carroprincipal::accelerate(float r, float dt) {
  speed += r * dt * std::min((1 - speed / MaxSpeed) * 2, 1.0f);
  float c = math::clamp(std::fabs(steering) - 0.7f, 0.0f, 0.5f);
  if (c > 0.01f && speed > MaxSpeed * 0.25f)
    speed = approach(speed, MaxSpeed * 0.25f, 1 - 0.5f * c, dt);
}

void carroprincipal::frameStep() {
  Engine& e = engine();
  const float dt = e.time.frameTime;
  Input& in = e.input;

  holdAtStart(dt);
  stopWhenOutOfEnergy(dt);

  // Inputs: the touch-controls kit (or the keyboard behind it) or the race manager's flags,
  // read after the empty-energy step, which may force the brake.
  const bool throttle = in.virtualKeyHeld(Key::Up) || Main::key_cuu == 1;
  const bool brake = in.virtualKeyHeld(Key::Down) || Main::key_cud == 1;
  const bool turbo = in.virtualKeyHeld(Key::X) || Main::key_x == 1;
  const bool right = in.virtualKeyHeld(Key::Right) || Main::key_cur == 1;
  const bool left = in.virtualKeyHeld(Key::Left) || Main::key_cul == 1;

  // On the grid the brake stays on and nothing speeds the vehicle up, so it stands through the
  // whole hold and the first free frame starts from rest with the brake let go.
  const bool held = conteo >= 0;

  if (!held) {
    // The brake fades the displacement, never the speed.
    freno = approach(freno, brake ? 0.0f : 1.0f, 0.2f, dt);

    if (throttle)
      accelerate(2 * acceleracion, dt);
    else if (!turbo)
      speed = approach(speed, 0, 0.7f, dt);
  }

  if (turbo && item::Turbo > 0) {
    if (Main::gamemode == GameType::Survival) {
      // Survival's reserve is the energy: the turbo is weaker and costs nothing.
      turboboost = std::min(turboboost + 500 * dt, MaxSpeed * 0.125f);
    } else {
      turboboost = std::min(turboboost + 1000 * dt, MaxSpeed / 6);
      item::Turbo -= 20 * dt;
    }
  } else if (turboboost > 0) {
    turboboost = approach(turboboost, 0, 0.25f, dt);
  }
  if (turbo && !throttle && !held) accelerate(acceleracion, dt);

  setCameraFieldOfView(cameraFieldOfView());

  if (conteo <= 0) steer(dt, right, left);

  travel(dt);

  newposy = sceneObject().position().y;
  actualspeed = capsuleVelocity().length();
  if (std::fabs(choquerotacionx) > 0.1f) choquerotacionx = approach(choquerotacionx, 0, 0.06f, dt);
  resolveWallContact(dt);
  if (myobb && myobb->encollision) myobb->respondToContact(*this, dt);

  if (pathValid) countProgress();

  oldspeed = capsuleVelocity().length();
  Sspeed = speed;
  Smaxspeed = MaxSpeed;
}

void carroprincipal::holdAtStart(float dt) {
  conteo -= dt;
  if (conteo >= 0) speed = 0;
  if (conteo >= 0)
    freno = 0;
  else if (speed == 0)
    freno = 1;
}

void carroprincipal::stopWhenOutOfEnergy(float dt) {
  if (!(item::Turbo <= 0 && Main::gamemode == GameType::Survival)) return;
  Main::key_cud = 1;
  if (cdelay > 5 && freno > 0.05f) {
    cdelay = 0;
    if (chispas) {
      math::Vec3 p = chispas->localPosition();
      chispas->setLocalPosition({0, p.y, p.z});
    }
    emitSparks(static_cast<int>(std::ceil(freno * 100)));
    shakeCamera(freno);
  } else if (freno <= 0.05f) {
    // Out of energy and standing: the race is lost and the vehicle held for good.
    Main::terminado = true;
    Finish::win = false;
    conteo = 50000;
  } else {
    cdelay += dt * 100;
  }
}

void carroprincipal::steer(float dt, bool right, bool left) {
  const steering_step::Steering next =
      steering_step::step({steeringwheel, steering}, right, left, dt);
  steeringwheel = next.wheel;
  steering = next.steering;

  if (Main::motioncontrol) steering = engine().input.acceleration().x * 4;

  if (choquefuerte) {
    // The vehicle spins while it flies, the faster the faster it goes, and rolls over.
    float v = capsuleVelocity().length();
    fakerotacion += dt * choquerotaciony * (v / -12) * 60;
    float kick = choquerotaciony * v * 0.03f;
    choquerotacionz = kick * -10 * kick;
  } else {
    fakerotacion += steering_step::turnRate(steering) * dt;
  }

  math::Vec3 e = sceneObject().eulerAngles();
  sceneObject().setEulerAngles({e.x, fakerotacion, e.z});

  // The travel heading trails the body: slowly at top speed, fast when slow.
  float rate = speed != 0 ? std::min(MaxSpeed / (speed * 0.15f), 40.0f) : 40.0f;
  slowrotacion -= (slowrotacion - fakerotacion) * rate * dt;
}

void carroprincipal::travel(float dt) {
  velocidady = 10;
  const math::Vec3 fall{0, -velocidady, 0};
  if (!choquefuerte) {
    moveThroughCapsule(
        (math::headingDirection(slowrotacion) * (speed + turboboost) * freno * 0.02f + fall) * dt);
    return;
  }
  moveThroughCapsule((choquemovimiento + fall) * dt);
  choquemovimiento = approach(choquemovimiento, math::Vec3::zero(), 0.1f, dt);
  if (choquemovimiento.length() < 0.01f) putBackOnTrack();
}

void carroprincipal::putBackOnTrack() {
  // Back on the waypoint after the one last reached, or on the last one itself.
  // A path without waypoints (or a `punto` outside it) leaves the vehicle where it is.
  int n = waypoints ? static_cast<int>(waypoints->childCount()) : 0;
  int k = wall_contact::putBackIndex(punto, n);
  if (k >= 0 && k < n) {
    SceneObject* wp = waypoints->child(static_cast<size_t>(k));
    sceneObject().setPosition(wp->position());
    sceneObject().setEulerAngles(wp->eulerAngles());
  }
  fakerotacion = sceneObject().eulerAngles().y;
  slowrotacion = fakerotacion;
  choquefuerte = false;
  math::Vec3 e = sceneObject().eulerAngles();
  sceneObject().setEulerAngles({0, e.y, e.z});
  speed = MaxSpeed / 3;
}

void carroprincipal::onCapsuleContact(const CapsuleContact& hit) {
  // Settling onto the ground, the road and its kerbs, and other vehicles (their boxes answer
  // for those) are no wall contacts.
  if (hit.moveDirection.y < -0.5f || hit.tag == names::RoadTag || hit.isCharacterCapsule) return;
  choquepunto = hit.point;
  choquedireccion = hit.normal * 0.25f;
  choque = true;
  if (!sparksSettled()) return;
  placeSparks(hit.point, 0.03f);
  sprayOffBarrier(hit.normal, static_cast<int>(std::ceil(speed / MaxSpeed * 50)));
  shakeCamera(1);
  Main* race = _main ? _main->getComponent<Main>() : nullptr;
  if (race && race->gametype == GameType::Survival) item::Turbo -= 5;
}

void carroprincipal::resolveWallContact(float dt) {
  // A contact that comes in during a crash flight waits for the put-back.
  if (!choque || choquefuerte) return;
  const math::Vec3 right = sceneObject().right();
  const wall_contact::Contact contact = wall_contact::classify(choquedireccion, -right, right);
  if (!contact.headOn) {
    const wall_contact::Glance g = wall_contact::glance(contact, speed, MaxSpeed, dt);
    fakerotacion += g.turn;
    speed += g.speedChange;
    steering = g.steering;
    sonidos::playchoque();
    steeringwheel = 0;
    if (std::fabs(choquerotacionz) < 0.005f) choquerotacionz = g.roll;
  } else if (wall_contact::crashes(speed, MaxSpeed)) {
    startHardCrash();
  } else {
    speed = 0;
  }
  slowrotacion = fakerotacion;
  choque = false;
}

void carroprincipal::startHardCrash() {
  const SceneObject& o = sceneObject();
  const math::Vec3 p = o.position();
  const math::Vec3 dirA = o.toWorldDirection({1, 0, 1});
  const math::Vec3 dirB = o.toWorldDirection({-1, 0, 1});
  Physics& physics = Physics::of(engine());
  // How far the barriers lie ahead on either side; nothing within reach counts as 0.
  auto reach = [&](math::Vec3 origin, math::Vec3 direction) {
    std::optional<RayHit> hit = physics.rayCast(origin, direction, wall_contact::CrashRayLength);
    return hit ? hit->distance : 0.0f;
  };
  const float dA = reach(p + o.right(), dirA);
  const float dB = reach(p - o.right(), dirB);
  const wall_contact::Flight f = wall_contact::flight(dA, dB, dirA, dirB, choquedireccion, speed);
  choquemovimiento = f.movimiento;
  choquerotaciony = f.rotaciony;
  choquerotacionx = f.rotacionx;

  // A burst of long-lived sparks where the vehicle hit.
  placeSparks(choquepunto, 0.13f);
  if (ParticleEmitter* sparks = sparkEmitter()) {
    const float lifetime = sparks->startLifetime;
    sparks->startLifetime = lifetime + 5;
    sprayOffBarrier(choquedireccion, 100);
    sparks->startLifetime = lifetime;
  }
  choquefuerte = true;
  sonidos::playchoquefuerte();
}

void carroprincipal::countProgress() {
  race_progress::waypointPositions(*waypoints, pathPoints);
  const int32_t n = static_cast<int32_t>(pathPoints.world.size());
  const math::Vec3 p = sceneObject().position();
  // The player reaches waypoints by the distance on the map, whatever the height difference.
  auto horizontal = [&](math::Vec3 w) {
    return std::sqrt((w.x - p.x) * (w.x - p.x) + (w.z - p.z) * (w.z - p.z));
  };
  // The path was checked at start-up.
  race_progress::reachWaypoints(pathPoints, p, horizontal, punto, lap, nearWaypoints);

  // `puntoreal` still holds last frame's value, the one the standings sorted after that frame.
  const std::vector<float>& distancias = camara::distancias;
  posicion = race_progress::place(distancias, puntoreal, posicion);

  const math::Vec3 next = pathPoints.world[static_cast<size_t>(race_progress::nextIndex(punto, n))];
  puntoreal = race_progress::value(punto, horizontal(next), lap);

  const int32_t vehicles = static_cast<int32_t>(distancias.size());
  posicionshow =
      std::to_string(posicion) + "/" + std::to_string(vehicles - Main::enemigoseliminados);
  lapshow = std::to_string(lap) + "/" + std::to_string(Main::lapsS);
  posicionBoost = vehicles - posicion;
}

void carroprincipal::shakeCamera(float k) {
  if (!camaramovimiento::cam) return;
  float r = static_cast<float>(engine().random.range(-10, 10));
  camaramovimiento::cam->setLocalEulerAngles({0, r * k, r * k});
}

void carroprincipal::moveThroughCapsule(math::Vec3 displacement) {
  if (capsule) {
    capsule->move(displacement);
    return;
  }
  sceneObject().setPosition(sceneObject().position() + displacement);
  float dt = engine().time.frameTime;
  velocityWithoutCapsule = dt > 0 ? displacement / dt : math::Vec3::zero();
}

math::Vec3 carroprincipal::capsuleVelocity() const {
  return capsule ? capsule->velocity() : velocityWithoutCapsule;
}

void carroprincipal::emitSparks(int n) {
  if (ParticleEmitter* sparks = sparkEmitter()) sparks->emit(n);
}

ParticleEmitter* carroprincipal::sparkEmitter() const {
  return chispas ? chispas->getComponent<ParticleEmitter>() : nullptr;
}

bool carroprincipal::sparksSettled() const {
  const ParticleEmitter* sparks = sparkEmitter();
  const int live = sparks ? sparks->particleCount() : 0;
  return static_cast<float>(live) < std::ceil(speed / MaxSpeed * 28);
}

void carroprincipal::sprayOffBarrier(math::Vec3 normal, int n) {
  ParticleEmitter* sparks = sparkEmitter();
  if (!sparks) return;
  // The emitter sprays along its forward axis, which on the car points ahead: at a barrier in
  // front that would bury the sparks inside it. Particles keep the direction they were born
  // with, so the emitter only faces out of the barrier for the emission.
  const math::Quat kept = chispas->localRotation();
  chispas->setRotation(math::Quat::lookRotation(normal));
  sparks->emit(n);
  chispas->setLocalRotation(kept);
}

void carroprincipal::placeSparks(math::Vec3 point, float drop) {
  if (!chispas) return;
  chispas->setPosition(point);
  chispas->translate({0, -drop, 0});
}

void carroprincipal::setCameraFieldOfView(float degrees) {
  if (Camera* view =
          camaramovimiento::cam ? camaramovimiento::cam->getComponent<Camera>() : nullptr)
    view->fieldOfView = degrees;
}
