#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/Physics.hpp"

namespace {

constexpr float Frame = 1.0f / 60;
constexpr float TrackRadius = 120;
constexpr float RoadWidth = 16;
constexpr int Segments = 1000;
constexpr int Lanes = 8;

float hill(float angle) {
  return 3 * std::sin(angle * 3);
}

// A closed ring road with rolling hills and a wall on each side: 1,000 segments of 8 road quads
// and 2 wall quads, 20,000 triangles in all.
std::shared_ptr<Mesh> ringTrack() {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "ring";
  auto add = [&](math::Vec3 p) {
    mesh->positions.push_back(p);
    return static_cast<uint32_t>(mesh->positions.size() - 1);
  };
  auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    mesh->indices.insert(mesh->indices.end(), {a, b, c, a, c, d});
  };
  auto at = [](int segment, float across, float up) {
    const float angle = 2 * math::Pi * static_cast<float>(segment) / Segments;
    const float r = TrackRadius - RoadWidth / 2 + across;
    return math::Vec3{r * std::cos(angle), hill(angle) + up, r * std::sin(angle)};
  };
  for (int s = 0; s < Segments; ++s) {
    const int n = (s + 1) % Segments;
    for (int l = 0; l < Lanes; ++l) {
      const float a = RoadWidth * l / Lanes, b = RoadWidth * (l + 1) / Lanes;
      quad(add(at(s, a, 0)), add(at(n, a, 0)), add(at(n, b, 0)), add(at(s, b, 0)));
    }
    quad(add(at(s, 0, 0)), add(at(s, 0, 2)), add(at(n, 0, 2)), add(at(n, 0, 0)));
    quad(add(at(s, RoadWidth, 0)), add(at(n, RoadWidth, 0)), add(at(n, RoadWidth, 2)),
         add(at(s, RoadWidth, 2)));
  }
  return mesh;
}

// An opponent-like driver: moves along the ring through its capsule, drifting across the road
// into the walls, and casts the four rays a vehicle casts every frame (two probes, the shadow
// ray and a wheel probe).
class RingDriver : public Script {
 public:
  float angle = 0;
  float lane = 0.5f;
  float drift = 0.2f;
  float speed = 30;
  float seen = 0;

  void frameStep() override {
    SceneObject& o = sceneObject();
    const math::Vec3 p = o.position();
    angle = std::atan2(p.z, p.x);
    const math::Vec3 tangent{-std::sin(angle), 0, std::cos(angle)};
    const math::Vec3 outward{std::cos(angle), 0, std::sin(angle)};
    o.setRotation(math::Quat::lookRotation(tangent));
    const math::Vec3 step = (tangent * speed + outward * (drift * speed) + math::Vec3{0, -10, 0});
    capsule->move(step * engine().time.frameTime);
    if (capsule->collisionFlags() == (CollisionFlags::Sides | CollisionFlags::Below))
      drift = -drift;

    Physics& physics = Physics::of(engine());
    const math::Vec3 at = o.position();
    seen = 0;
    if (auto h = physics.rayCast(at, o.toWorldDirection({-1, 0, 1}), 24)) seen += h->distance;
    if (auto h = physics.rayCast(at, o.toWorldDirection({1, 0, 1}), 24)) seen += h->distance;
    const uint32_t notVehicles =
        ~(Physics::layerBit(8) | Physics::layerBit(9) | Physics::layerBit(15));
    if (auto h = physics.rayCast(at, {0, -1, 0}, 500, notVehicles)) seen += h->distance;
    if (auto h = physics.lineCast(at + math::Vec3{0, 0.5f, 0}, at + math::Vec3{0, -1.3f, 0}))
      seen += h->distance;
  }

  CharacterCapsule* capsule = nullptr;
};

void BM_PhysicsFrame_8CapsulesOn20kTriangleTrack(benchmark::State& state) {
  Engine engine;
  SceneObject& track = engine.createObject("Track");
  track.tag = "calle";
  track.layer = 12;
  auto& collider = track.addComponent<MeshCollider>();
  collider.setMesh(ringTrack());
  // A fall-out zone under the whole track, as race scenes have.
  SceneObject& fall = engine.createObject("FallOut");
  fall.setPosition({0, -20, 0});
  auto& zone = fall.addComponent<BoxCollider>();
  zone.size = {400, 2, 400};
  zone.isTrigger = true;
  // Scenery boxes outside the barriers (the argument says how many): every query first checks
  // that each collider is where its object is.
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject& prop = engine.createObject("Prop" + std::to_string(i));
    const float angle = 2 * math::Pi * static_cast<float>(i) / static_cast<float>(state.range(0));
    const float r = TrackRadius + RoadWidth / 2 + 4 + static_cast<float>(i % 3) * 3;
    prop.setPosition({r * std::cos(angle), hill(angle) + 1, r * std::sin(angle)});
    prop.addComponent<BoxCollider>().size = {2, 2, 2};
  }

  for (int i = 0; i < 8; ++i) {
    SceneObject& car = engine.createObject("Car" + std::to_string(i));
    car.tag = "Vehiculo";
    car.layer = 8;
    const float angle = 0.05f * static_cast<float>(i);
    const float r = TrackRadius - RoadWidth / 2 + 2 + 1.5f * static_cast<float>(i);
    car.setPosition({r * std::cos(angle), hill(angle) + 0.5f, r * std::sin(angle)});
    auto& capsule = car.addComponent<CharacterCapsule>();
    capsule.radius = 0.8f;
    capsule.height = 2;
    capsule.center = {0, 1, 0};
    auto& driver = car.addComponent<RingDriver>();
    driver.capsule = &capsule;
    driver.speed = 25 + 2.0f * static_cast<float>(i);
    driver.drift = (i % 2 ? 0.15f : -0.15f);
  }
  // Settle everything on the road before timing.
  for (int i = 0; i < 60; ++i) engine.step(Frame);
  for (auto _ : state) engine.step(Frame);
  state.counters["triangles"] = static_cast<double>(collider.mesh->triangleCount());
}
BENCHMARK(BM_PhysicsFrame_8CapsulesOn20kTriangleTrack)
    ->ArgName("props")
    ->Arg(0)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

// The vehicles of the first track's circuit race, a few seconds in: each one's capsule move
// (its last frame's velocity, as it drives) and its four rays, against the real track meshes.
// Every vehicle is put back where it was after its move, so each iteration does the same work.
void BM_VehicleMovesAndRaysOnHarbourTrack(benchmark::State& state) {
  Engine engine;
  engine.assets.decodePictures = false;
  engine.random.seed(1);
  engine.sceneLoader().loadBuildList(Assets::contentRoot() / "build.json");
  engine.loadScene("HarbourCircuit");
  engine.flushSceneLoads();
  if (!engine.sceneLoader().lastError.empty()) {
    state.SkipWithError(engine.sceneLoader().lastError.c_str());
    return;
  }
  // Past the start hold, with the opponents under way.
  for (int i = 0; i < 60 * 8; ++i) engine.step(Frame);
  std::vector<CharacterCapsule*> capsules;
  engine.forEachObject([&](SceneObject& o) {
    if (auto* c = o.getComponent<CharacterCapsule>(); c && o.activeInTree()) capsules.push_back(c);
    return true;
  });
  Physics& physics = Physics::of(engine);
  std::vector<math::Vec3> velocities;
  for (CharacterCapsule* c : capsules) velocities.push_back(c->velocity());
  float seen = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < capsules.size(); ++i) {
      SceneObject& o = capsules[i]->sceneObject();
      const math::Vec3 start = o.position();
      capsules[i]->move((velocities[i] + math::Vec3{0, -2, 0}) * Frame);
      const math::Vec3 at = o.position();
      if (auto h = physics.rayCast(at, o.toWorldDirection({-1, 0, 1}), 24)) seen += h->distance;
      if (auto h = physics.rayCast(at, o.toWorldDirection({1, 0, 1}), 24)) seen += h->distance;
      if (auto h = physics.rayCast(at, {0, -1, 0}, 500)) seen += h->distance;
      if (auto h = physics.lineCast(at + math::Vec3{0, 0.5f, 0}, at + math::Vec3{0, -1.3f, 0}))
        seen += h->distance;
      o.setPosition(start);
    }
  }
  benchmark::DoNotOptimize(seen);
  state.counters["vehicles"] = static_cast<double>(capsules.size());
}
BENCHMARK(BM_VehicleMovesAndRaysOnHarbourTrack)->Unit(benchmark::kMicrosecond);

}  // namespace
