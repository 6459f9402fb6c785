#include "vehicle/carroorientacion.hpp"

#include <algorithm>
#include <utility>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/math/damped_approach.hpp"

static const bool registered =
    registerType<carroorientacion>("carroorientacion", [](TypeBuilder<carroorientacion>& t) {
      using C = carroorientacion;
      t.onlyWatched();
      t.field("backLeft", &C::backLeft)
          .field("backRight", &C::backRight)
          .field("frontLeft", &C::frontLeft)
          .field("frontRight", &C::frontRight)
          .field("upDir", &C::upDir);
    });

namespace {
constexpr float ProbeLength = 1.8f;   // How far below each probe point the ground is looked for.
constexpr float FallSpeed = 6;        // Top falling speed of a smoothed height, units per second.
constexpr float FallEaseTime = 0.3f;  // Smoothing time of the falling speed's ramp.
constexpr float RiseTime = 0.02f;     // Smoothing time of a rise: almost at once.
constexpr float FallMargin = 0.12f;   // A contact this little above the smoothed height falls too.
constexpr float LowestBelowVehicle = 18.5f;
}  // namespace

std::string carroorientacion::contentProblem() const {
  const std::pair<const char*, SceneObject*> probes[] = {{"backLeft", backLeft},
                                                         {"backRight", backRight},
                                                         {"frontLeft", frontLeft},
                                                         {"frontRight", frontRight}};
  for (auto& [field, probe] : probes) {
    if (!probe)
      return std::string("field ") + field +
             ": no wheel probe; give it the path of the object above that wheel";
    if (probe->childCount() == 0)
      return std::string("field ") + field + ": probe " + probe->path() +
             " has no child; give it one at the highest the ground under that wheel may reach";
  }
  return {};
}

void carroorientacion::creationStep() {
  if (std::string problem = contentProblem(); !problem.empty()) {
    logError(sceneObject().path(), "carroorientacion: " + problem + "; no ground estimate");
    setEnabled(false);
  }
}

void carroorientacion::frameStep() {
  const float dt = engine().time.frameTime;
  Physics& physics = Physics::of(engine());
  float v = 0;  // One velocity shared by every approach of this step, in order.

  // 1. Probe, and 2. take the contact points. A probe that meets nothing keeps its last record,
  // so the estimate holds where the ground was rather than at an arbitrary height.
  auto probe = [&](SceneObject* from, RayHit& record) {
    const math::Vec3 p = from->position();
    auto hit = physics.lineCast(p, p - math::Vec3{0, ProbeLength, 0});
    if (hit) record = *hit;
    return hit.has_value();
  };
  const bool hitLr = probe(backLeft, lr), hitRr = probe(backRight, rr);
  const bool hitLf = probe(frontLeft, lf), hitRf = probe(frontRight, rf);
  rrpoint = rr.point;
  lrpoint = lr.point;
  lfpoint = lf.point;
  rfpoint = rf.point;

  struct Wheel {
    math::Vec3& point;
    float& height;
    float& falling;
    SceneObject* probe;
  };
  Wheel wheels[] = {{rrpoint, rrpointY, rrpointYV, backRight},
                    {lrpoint, lrpointY, lrpointYV, backLeft},
                    {lfpoint, lfpointY, lfpointYV, frontLeft},
                    {rfpoint, rfpointY, rfpointYV, frontRight}};
  // 3. Fall with a limited, ramping speed.
  for (Wheel& w : wheels)
    if (w.point.y < w.height + FallMargin) {
      w.falling = math::dampedApproach(w.falling, FallSpeed, v, FallEaseTime, dt);
      w.height -= w.falling * dt;
    }
  // 4. Rise almost at once.
  for (Wheel& w : wheels)
    if (w.point.y >= w.height) {
      w.height = math::dampedApproach(w.height, w.point.y, v, RiseTime, dt);
      w.falling = 0;
    }
  // 5. Keep within reach of the vehicle, and 6. put the heights into the contact points.
  const float lowest = sceneObject().position().y - LowestBelowVehicle;
  for (Wheel& w : wheels) {
    const float highest = w.probe->child(0)->position().y;
    w.height = std::max(std::min(w.height, highest), lowest);
  }
  for (Wheel& w : wheels) w.point.y = w.height;

  // 7. The ground's up from the four lowered contact points, only when all four found ground.
  if (hitLr && hitRr && hitLf && hitRf) {
    const math::Vec3 down{0, 1, 0};
    const math::Vec3 a = rrpoint - down, b = lrpoint - down, c = lfpoint - down, d = rfpoint - down;
    upDir = (math::cross(a, b) + math::cross(b, c) + math::cross(c, d) + math::cross(d, a))
                .normalized();
  }
}
