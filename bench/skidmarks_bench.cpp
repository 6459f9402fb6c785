// What the tyre marks cost a headless race frame: the circuit race of race_bench run with the
// player's skid marks off, and with their ring kept full and four new sections (one per
// wheel) added on top of the autopilot's own in every frame, so every frame rewrites quads
// and wraps the ring.

#include <benchmark/benchmark.h>

#include <memory>

#include "effects/gomas.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "race/Autopilot.hpp"

namespace {

constexpr float Frame = 1.0f / 60;
constexpr int RaceFrames = 60 * 140;

// The active skid marks of the race (the chosen car's), or null.
gomas* playerMarks(Engine& engine) {
  for (gomas* g : engine.findComponents<gomas>())
    if (g->activeAndEnabled()) return g;
  return nullptr;
}

// Adds one section to every wheel's chain, a little ahead of the last.
void addFourSections(gomas& g, float along) {
  int32_t* chains[] = {&g.index, &g.index2, &g.index3, &g.index4};
  for (int k = 0; k < 4; ++k)
    *chains[k] = g.AddSkidMark({k * 1.5f, 0, along}, {0, 1, 0}, 0.8f, *chains[k]);
}

void BM_RaceFrameSkidMarks(benchmark::State& state) {
  const bool withMarks = state.range(0) != 0;
  Engine engine;
  engine.random.seed(1);
  engine.input.addOverlay(std::make_unique<Autopilot>(engine));
  engine.sceneLoader().loadBuildList(Assets::contentRoot() / "build.json");
  engine.loadScene("HarbourCircuit");
  engine.flushSceneLoads();
  engine.step(Frame);
  gomas* marks = playerMarks(engine);
  if (!engine.sceneLoader().lastError.empty() || !marks) {
    state.SkipWithError("no race with skid marks");
    return;
  }
  float along = 0;
  if (withMarks) {
    while (marks->numMarks < marks->maxMarks) addFourSections(*marks, along += 0.3f);
  } else {
    marks->setEnabled(false);
  }
  for (auto _ : state) {
    if (withMarks) addFourSections(*marks, along += 0.3f);
    engine.step(Frame);
  }
  state.counters["sections"] = marks->numMarks;
}
BENCHMARK(BM_RaceFrameSkidMarks)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("marks")
    ->Iterations(RaceFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
