/*
 * Runs the engine in a counted loop, testing for a quit request before every step, the first
 * included.
 */
#include "platform/loop/headless_loop.hpp"

#include "platform/core/Engine.hpp"

uint64_t runHeadless(Engine& engine, const HeadlessOptions& options) {
  uint64_t frames = 0;
  for (; frames < options.frames && !engine.quitRequested(); ++frames) {
    engine.step(options.frameTime);
    if (options.afterEachFrame) options.afterEachFrame(engine);
  }
  return frames;
}
