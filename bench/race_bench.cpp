// The unattended headless circuit race of the first track: the autopilot at the player's keys,
// three opponents, 1/60 s frames, from the start hold to the finish. Reported: the time of one
// frame, and how many seconds of race one second of the machine runs (real_time_factor).

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "race/Autopilot.hpp"
#include "race/Main.hpp"

namespace {

constexpr float Frame = 1.0f / 60;
// The 3-second start hold and three laps of the first track, which take the autopilot about
// 130 seconds, with a few seconds after the finish.
constexpr int RaceFrames = 60 * 140;

void BM_UnattendedCircuitRaceFrame(benchmark::State& state) {
  // Set up as a headless run is: nothing is drawn and nobody watches.
  Engine engine;
  engine.assets.decodePictures = false;
  engine.setOverlayShown(false);
  engine.setWatched(false);
  engine.random.seed(1);
  engine.input.addOverlay(std::make_unique<Autopilot>(engine));
  engine.sceneLoader().loadBuildList(Assets::contentRoot() / "build.json");
  engine.loadScene("HarbourCircuit");
  engine.flushSceneLoads();
  if (!engine.sceneLoader().lastError.empty()) {
    state.SkipWithError(engine.sceneLoader().lastError.c_str());
    return;
  }
  for (auto _ : state) engine.step(Frame);
  state.counters["real_time_factor"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * Frame, benchmark::Counter::kIsRate);
  state.counters["race_ended"] = Main::terminado ? 1 : 0;
}
BENCHMARK(BM_UnattendedCircuitRaceFrame)
    ->Iterations(RaceFrames)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
