#include "app/benchmark.hpp"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/frame_stats.hpp"
#include "app/runner.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/log.hpp"
#include "platform/loop/loops.hpp"
#include "race/Autopilot.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Set while the program's static objects are made, before main: the start of the process as
// far as the program can see it.
const Clock::time_point programStart = Clock::now();

double secondsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

double peakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux.
}

// Three decimals are plenty for frames per second and seconds, and keep the line short; frame
// times get four, a tenth of a microsecond, for headless frames of a few dozen microseconds.
double rounded(double v, double scale = 1000.0) {
  return std::round(v * scale) / scale;
}
double roundedMs(double v) {
  return rounded(v, 10000.0);
}

// Times every frame from the end of the one before (the first from the end of loading).
struct FrameClock {
  Clock::time_point last;
  std::vector<double> seconds;
  Clock::time_point firstShown;

  void frameDone() {
    const Clock::time_point now = Clock::now();
    if (seconds.empty()) firstShown = now;
    seconds.push_back(secondsBetween(last, now));
    last = now;
  }
};

void printFigures(const RunOptions& options, const std::string& scene, const FrameClock& clock,
                  double loadSeconds) {
  const FrameStats s = frameStats(clock.seconds);
  nlohmann::json line = nlohmann::json::object();
  line["benchmark"] = options.headless ? "headless" : "window";
  line["scene"] = scene;
  line["frames"] = clock.seconds.size();
  line["median_ms"] = roundedMs(s.medianMs);
  line["mean_ms"] = roundedMs(s.meanMs);
  line["p95_ms"] = roundedMs(s.p95Ms);
  line["p99_ms"] = roundedMs(s.p99Ms);
  line["max_ms"] = roundedMs(s.maxMs);
  // Seconds raced per second taken: each frame stands for one fixed frame time.
  line["times_real_time"] = s.meanMs > 0 ? rounded(options.dt * 1000 / s.meanMs) : 0.0;
  line["steady_fps"] = rounded(s.steadyFps);
  line["mostly_stable_fps"] = rounded(s.mostlyStableFps);
  line["typical_fps"] = rounded(s.typicalFps);
  line["first_frame_seconds"] =
      clock.seconds.empty() ? 0.0 : rounded(secondsBetween(programStart, clock.firstShown));
  line["race_load_seconds"] = rounded(loadSeconds);
  line["peak_mib"] = rounded(peakMemoryMiB());
  std::cout << line.dump() << std::endl;
}

}  // namespace

int runBenchmark(const RunOptions& given) {
  RunOptions options = given;
  if (options.scene.empty()) options.scene = BenchmarkScene;
  const uint64_t frames = options.frames.value_or(BenchmarkFrames);
  if (options.headless) setenv("RACER_AUDIO", "off", 0);
  if (!options.headless) {
    if (std::string problem = displayProblem(); !problem.empty()) {
      logError("racer", problem + "; run the benchmark with --headless to race without a window");
      return 1;
    }
  }

  Engine engine;
  if (options.headless) {
    engine.assets.decodePictures = false;
    engine.setOverlayShown(false);
    engine.setWatched(false);
  } else {
    AudioSystem::install(engine);
  }
  engine.input.addOverlay(std::make_unique<Autopilot>(engine));
  const Clock::time_point loadStart = Clock::now();
  if (!prepareEngine(engine, options)) return 1;
  FrameClock clock;
  clock.last = Clock::now();
  const double loadSeconds = secondsBetween(loadStart, clock.last);

  if (options.headless) {
    HeadlessOptions loop;
    loop.frames = frames;
    loop.frameTime = options.dt;
    loop.afterEachFrame = [&clock](Engine&) { clock.frameDone(); };
    runHeadless(engine, loop);
  } else {
    WindowOptions w;
    w.fixedDeltaTime = options.dt;
    w.maxFrames = frames;
    w.vsync = false;  // As fast as the machine draws, not as fast as the display shows.
    w.deviceInput = options.inputFile.empty();
    w.title = "Turbo Rally benchmark";
    w.afterEachFrame = [&clock](Engine&) { clock.frameDone(); };
    if (int status = runWindowed(engine, w); status != 0) return status;
  }
  printFigures(options, options.scene, clock, loadSeconds);
  return engine.sceneLoader().lastError.empty() ? 0 : 1;
}
