/*
 * Leans the body of the player's car once a frame. The steering wheel picks a target, easeRoll
 * moves the kept roll input towards it, and frameStep writes the result as local roll, or the
 * crash angles during a hard crash. The steering and crash values are static state of
 * carroprincipal, one of which is also damped here.
 */
#include "effects/chasis.hpp"

#include <algorithm>

#include "effects/vehicle_root.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/math/damped_approach.hpp"
#include "race/Main.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered = registerType<chasis>("chasis", [](TypeBuilder<chasis>&) {});

chasis::RollTarget chasis::rollTarget(float steeringwheel) {
  // Compared as double: 0.1f widens to slightly more than 0.1, so a wheel at exactly 0.1f already
  // counts as turned.
  const double w = steeringwheel;
  if (w > 0.1) return {1, 0.12f};
  if (w < -0.1) return {-1, 0.12f};
  return {0, 0.06f};
}

float chasis::easeRoll(float carrotacion, float steeringwheel, float dt) {
  const RollTarget t = rollTarget(steeringwheel);
  float velocity = 0;  // Fresh every frame.
  return math::dampedApproach(carrotacion, t.target, velocity, t.smoothTime, dt);
}

float chasis::crashRoll(float steering) {
  return -std::clamp(steering * 30, -45.0f, 45.0f);
}

void chasis::startUpStep() {
  SceneObject& root = vehicleRoot(sceneObject());
  controller = root.getComponent<carroprincipal>();
  if (!controller)
    logWarning(sceneObject().path(), "chasis: the vehicle " + root.path() +
                                         " has no carroprincipal; the body does not roll");
}

void chasis::frameStep() {
  if (!controller) return;
  SceneObject& body = sceneObject();
  if (!controller->enabled()) {
    body.setLocalEulerAngles({0, 0, 0});
    return;
  }
  carrotacion = easeRoll(carrotacion, carroprincipal::steeringwheel, engine().time.frameTime);
  // Closes 15 % of the gap per frame, whatever the frame time: from level, raw steering of 0.9
  // aims at 0.6 and gives 0.09.
  if (Main::motioncontrol)
    carrotacion = carrotacion + (carroprincipal::steering / 1.5f - carrotacion) * 0.15f;
  if (carroprincipal::choquerotacionz != 0) carroprincipal::choquerotacionz *= 0.9f;

  const float yaw = body.localEulerAngles().y;
  if (carroprincipal::choquefuerte)
    body.setLocalEulerAngles(
        {carroprincipal::choquerotacionx, yaw, crashRoll(carroprincipal::steering)});
  else
    body.setLocalEulerAngles({0, yaw, carrotacion * -60});
}
