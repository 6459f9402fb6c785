/*
 * Times one engine step over 1,000 objects carrying three small scripts each, so a figure covers
 * 3,000 script calls plus the engine's own work per frame.
 */
#include <benchmark/benchmark.h>

#include "platform/core/Engine.hpp"

namespace {

// Three small scripts of the kind races are made of: one moves, one eases a value, one counts.
class Mover : public Script {
 public:
  void frameStep() override {
    SceneObject& o = sceneObject();
    o.setPosition(o.position() + o.forward() * (engine().time.frameTime * 2.0f));
  }
};
class Easer : public Script {
 public:
  float value = 0;
  // Closes a tenth of the remaining gap to 1 each frame: 0, 0.1, 0.19.
  void afterFrameStep() override { value += (1.0f - value) * 0.1f; }
};
class Counter : public Script {
 public:
  int frames = 0;
  void frameStep() override { ++frames; }
};

void BM_FrameWith1000ObjectsOf3Scripts(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) {
    SceneObject& o = engine.createObject("o" + std::to_string(i));
    o.setEulerAngles({0, static_cast<float>(i), 0});
    o.addComponent<Mover>();
    o.addComponent<Easer>();
    o.addComponent<Counter>();
  }
  // One step runs before timing, which keeps first-frame work out of the measurement.
  engine.step(1.0f / 60);
  for (auto _ : state) engine.step(1.0f / 60);
}
BENCHMARK(BM_FrameWith1000ObjectsOf3Scripts)->Unit(benchmark::kMicrosecond);

}  // namespace
