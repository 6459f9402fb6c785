// Frames per second of the renderer with a race-sized load: 200 lit meshes and 1,000 particles
// at 1280 x 720. Needs an X display; on a build machine run it under the software renderer:
//   xvfb-run -a -s "-screen 0 1280x720x24" ./racer_bench --benchmark_filter=Render

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Engine.hpp"
#include "platform/loop/Window.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/mesh_shapes.hpp"

namespace {

void buildScene(Engine& engine) {
  SceneObject& cam = engine.createObject("Camera");
  cam.setPosition({0, 6, -18});
  cam.lookAt({0, 0, 8});
  cam.addComponent<Camera>().farClipPlane = 200;
  engine.createObject("Sun").setEulerAngles({50, 30, 0});
  engine.find("Sun")->addComponent<Light>();
  auto& settings = engine.createObject("Settings").addComponent<RenderSettings>();
  // The props lie about 19 to 44 units from the camera, so the nearest stand just short of the fog
  // start and the farthest about 40 % of the way to its end.
  settings.fog = true;
  settings.fogStartDistance = 20;
  settings.fogEndDistance = 80;

  // Four materials shared among the meshes, as a track's props would share theirs.
  const math::Color colours[] = {
      {0.9f, 0.2f, 0.1f, 1}, {0.2f, 0.7f, 0.3f, 1}, {0.2f, 0.4f, 0.9f, 1}, {0.8f, 0.8f, 0.7f, 1}};
  std::vector<std::shared_ptr<Material>> materials;
  for (const auto& c : colours) {
    auto m = std::make_shared<Material>("lit");
    m->setColor(c);
    m->setMainTexture(Texture::solid(64, 64, math::Color::white()));
    materials.push_back(m);
  }
  auto sphere = makeSphereMesh(0.6f, 16, 12);
  auto box = makeBoxMesh({1, 1, 1});
  for (int i = 0; i < 200; ++i) {
    SceneObject& o = engine.createObject("Prop");
    // Twenty props to a row and ten rows, centred on x = 0: prop 47 is in column 7 of row 2, at x
    // = 7 x 1.6 - 15.2 = -4 and z = 5.
    o.setPosition(
        {static_cast<float>(i % 20) * 1.6f - 15.2f, 0.6f, static_cast<float>(i / 20) * 2.5f});
    auto& r = o.addComponent<MeshRenderer>();
    r.setMesh(i % 2 ? sphere : box);
    // Both choices follow i, so boxes get materials 0 and 2 and spheres 1 and 3: four pairs of
    // mesh and material with 50 props each.
    r.setSharedMaterial(materials[i % materials.size()]);
  }
  SceneObject& sparks = engine.createObject("Sparks");
  sparks.setPosition({0, 2, 4});
  auto& emitter = sparks.addComponent<ParticleEmitter>();
  // Outlasts the run, so the particles emitted once below stay and later frames carry the same
  // load.
  emitter.startLifetime = 1e6f;
  emitter.startSpeed = 0.5f;
  emitter.startSize = 0.3f;
  emitter.emit(1000);
}

void BM_RenderFrame200LitMeshes1000Particles(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY; run under xvfb-run");
    return;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    // This block ends before SDL_Quit, so the window's destructor still runs with SDL initialised.
    WindowOptions options;
    // With vsync on, the swap could wait for the display and the result would measure the screen's
    // refresh rate.
    options.vsync = false;
    Window window(options);
    Engine engine;  // Destroyed before the window, while its context still exists.
    engine.setScreenSize(window.drawableSize());
    // The cast is valid because the module handed in is a Renderer; the reference is good only
    // while the engine lives.
    auto& renderer = static_cast<Renderer&>(engine.addModule(std::make_unique<Renderer>(engine)));
    buildScene(engine);
    engine.step(1.0f / 60);  // Uploads everything once.
    window.swap();
    for (auto _ : state) {
      engine.step(1.0f / 60);
      window.swap();
    }
    // A rate counter is divided by the elapsed time: 600 iterations in 5 s report 120.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
    state.counters["particles"] = renderer.stats().particles;
  }
  SDL_Quit();
}
BENCHMARK(BM_RenderFrame200LitMeshes1000Particles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
