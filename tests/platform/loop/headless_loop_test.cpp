#include "platform/loop/headless_loop.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/Engine.hpp"

namespace {

// Counts its per-frame steps and asks the engine to quit at the one numbered quitAt (1 first).
class Quitter : public Script {
 public:
  int steps = 0;
  int quitAt = 0;
  void frameStep() override {
    if (++steps == quitAt) engine().quit();
  }
};

}  // namespace

TEST(HeadlessLoop, RunsTheFramesAskedForOrUntilQuitWithTheCallbackAfterEachFrame) {
  struct Case {
    uint64_t frames;
    int quitAt;  // 0: never; -1: asked before the loop starts.
    uint64_t framesRun;
  };
  const Case cases[] = {{5, 0, 5}, {5, 3, 3}, {5, 1, 1}, {5, -1, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    Engine engine;
    auto& quitter = engine.createObject("Quitter").addComponent<Quitter>();
    quitter.quitAt = c.quitAt;
    if (c.quitAt < 0) engine.quit();
    // Each call sees the frame it follows: that frame's count, clock and per-frame step.
    std::vector<uint64_t> seen;
    HeadlessOptions options;
    options.frames = c.frames;
    options.frameTime = 0.25f;
    options.afterEachFrame = [&](Engine& e) {
      EXPECT_EQ(&e, &engine);
      EXPECT_FLOAT_EQ(e.time.time, 0.25f * e.time.frameCount);
      EXPECT_EQ(quitter.steps, static_cast<int>(e.time.frameCount));
      seen.push_back(e.time.frameCount);
    };
    EXPECT_EQ(runHeadless(engine, options), c.framesRun) << c.frames << " " << c.quitAt;
    std::vector<uint64_t> expected;
    for (uint64_t f = 1; f <= c.framesRun; ++f) expected.push_back(f);
    EXPECT_EQ(seen, expected) << c.frames << " " << c.quitAt;
    EXPECT_EQ(engine.time.frameCount, c.framesRun);
  }
}
