#include "effects/sombra.hpp"

#include "effects/vehicle_root.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/physics/Physics.hpp"
#include "race/names.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered = registerType<sombra>("sombra", [](TypeBuilder<sombra>&) {});

uint32_t sombra::groundMask() {
  return Physics::AllLayers &
         ~(Physics::layerBit(names::PlayerVehicleLayer) | Physics::layerBit(names::OpponentLayer) |
           Physics::layerBit(names::NoGroundLayer));
}

void sombra::placeOnGround(SceneObject& shadow, float distance, math::Vec3 normal) {
  // Only the picture shows where the shadow lies.
  if (!shadow.engine().watched()) return;
  math::Vec3 p = shadow.localPosition();
  shadow.setLocalPosition({p.x, -(distance / 12 - 0.05f), p.z});
  shadow.setRotation(math::Quat::fromToRotation(shadow.up(), normal) * shadow.rotation());
  // The mesh lies in the shadow's x-y plane: a quarter turn about x lays it on the ground, and
  // no turn of its own about y keeps it square to the vehicle.
  math::Vec3 e = shadow.localEulerAngles();
  shadow.setLocalEulerAngles({e.x + 90, 0, e.z});
}

std::optional<math::Vec3> sombra::liftedPosition(math::Vec3 root, math::Vec3 ground) {
  if (root.y < ground.y + 1) return ground + math::Vec3{0, 2, 0};
  return std::nullopt;
}

void sombra::frameStep() {
  SceneObject* car = carroprincipal::carro;
  if (!car) return;
  auto hit = Physics::of(engine()).rayCast(car->position(), {0, -1, 0}, RayLength, groundMask());
  if (!hit) return;
  SceneObject& shadow = sceneObject();
  // Moving the vehicle leaves the shadow's own placement as it is, so the lift may come first.
  SceneObject& root = vehicleRoot(shadow);
  if (auto lifted = liftedPosition(root.position(), hit->point)) root.setPosition(*lifted);
  placeOnGround(shadow, hit->distance, hit->normal);
}
