// The circuit race of race_bench.cpp drawn in a 1280 x 720 window: the autopilot at the
// player's keys, three opponents, the full HUD, 1/60 s frames. Reported: the time of one drawn
// and shown frame, and the draw calls of the last one; with the frame-time view up
// (PassTimes) also the mean milliseconds each pass takes to draw per frame. Needs an X display; on
// a build machine run it under the software renderer:
//   xvfb-run -a -s "-screen 0 1280x720x24" ./racer_bench --benchmark_filter=WindowedCircuit

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/loop/Window.hpp"
#include "platform/render/Renderer.hpp"
#include "race/Autopilot.hpp"

namespace {

constexpr float Frame = 1.0f / 60;
// Past the start hold and well into the first lap, where the four cars race together.
constexpr int RaceFrames = 60 * 20;

void raceInWindow(benchmark::State& state, bool timePasses) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY; run under xvfb-run");
    return;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  {
    WindowOptions options;
    options.vsync = false;
    Window window(options);
    Engine engine;  // Destroyed before the window, while its context still exists.
    engine.setScreenSize(window.drawableSize());
    auto& renderer = static_cast<Renderer&>(engine.addModule(std::make_unique<Renderer>(engine)));
    engine.random.seed(1);
    engine.input.addOverlay(std::make_unique<Autopilot>(engine));
    engine.sceneLoader().loadBuildList(Assets::contentRoot() / "build.json");
    engine.loadScene("HarbourCircuit");
    engine.flushSceneLoads();
    if (!engine.sceneLoader().lastError.empty()) {
      state.SkipWithError(engine.sceneLoader().lastError.c_str());
    } else {
      renderer.setFrameTimeVisible(timePasses);
      engine.step(Frame);  // Uploads everything once.
      window.swap();
      double opaque = 0, transparent = 0, overlay = 0, reflections = 0;
      for (auto _ : state) {
        engine.step(Frame);
        window.swap();
        const RenderStats& s = renderer.stats();
        opaque += s.opaqueMs, transparent += s.transparentMs, overlay += s.overlayMs;
        reflections += s.reflectionsMs;
      }
      if (timePasses) {
        const auto mean = [&](double total) {
          return total / static_cast<double>(state.iterations());
        };
        state.counters["opaqueMs"] = mean(opaque);
        state.counters["transparentMs"] = mean(transparent);
        state.counters["overlayMs"] = mean(overlay);
        state.counters["reflectionsMs"] = mean(reflections);
      }
      state.counters["fps"] =
          benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
      state.counters["drawCalls"] = renderer.stats().drawCalls;
      state.counters["triangles"] = renderer.stats().triangles;
    }
  }
  SDL_Quit();
}
void BM_WindowedCircuitRaceFrame(benchmark::State& state) {
  raceInWindow(state, false);
}
BENCHMARK(BM_WindowedCircuitRaceFrame)
    ->Iterations(RaceFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_WindowedCircuitRaceFramePassTimes(benchmark::State& state) {
  raceInWindow(state, true);
}
BENCHMARK(BM_WindowedCircuitRaceFramePassTimes)
    ->Iterations(RaceFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
