#include "app/runner.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "app/TraceWriter.hpp"
#include "app/benchmark.hpp"
#include "platform/ads_sdk/AdsModule.hpp"
#include "platform/ads_sdk/AdsSdk.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/json_file.hpp"
#include "platform/core/log.hpp"
#include "platform/loop/loops.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/Autopilot.hpp"
#include "race/RaceReport.hpp"
#include "race/names.hpp"
#include "ui/GameSettings.hpp"

using nlohmann::json;

bool prepareEngine(Engine& engine, const RunOptions& options) {
  if (!options.contentDir.empty()) setenv("RACER_CONTENT", options.contentDir.c_str(), 1);
  engine.random.seed(options.seed);
  for (auto& [name, value] : options.adsSettings)
    if (std::string problem = AdsModule::sdkOf(engine).configure(name, value); !problem.empty()) {
      logError("racer: --ads-" + name, problem);
      return false;
    }
  if (!options.storePath.empty()) engine.setStorePath(options.storePath);
  try {
    SceneLoader& loader = engine.sceneLoader();
    loader.loadBuildList(Assets::contentRoot() / "build.json");
    if (loader.buildList().empty()) {
      logError((Assets::contentRoot() / "build.json").string(), "the build list has no scenes");
      return false;
    }
    // A scene the build list names but content lacks would fail only once a player reaches it.
    if (std::string missing = loader.missingSceneFile(); !missing.empty()) {
      logError((Assets::contentRoot() / "build.json").string(), missing);
      return false;
    }
    if (!options.inputFile.empty()) {
      std::string text;
      try {
        text = readTextFile(options.inputFile);
      } catch (const ContentError& e) {
        // "FILE: cannot read the file..." said of the input file.
        std::string what = e.what();
        what.erase(0, options.inputFile.size() + 2);
        if (what.rfind("cannot read the file", 0) == 0)
          what.replace(0, 20, "cannot read the input file");
        logError(options.inputFile, what);
        return false;
      }
      engine.input.setSource(
          std::make_unique<ScriptedInput>(parseInputScript(text, options.inputFile)));
    }
    // The chosen track is written as its level button writes it, once the build list and the
    // input script are known good and before the first scene's start-up steps read it.
    if (options.track > 0) {
      engine.store().setInt(names::Track, names::trackBit(options.track));
      engine.store().setInt(names::TrackLog, options.track);
    }
    if (options.scene.empty())
      engine.loadScene(0);
    else
      engine.loadScene(options.scene);
    engine.flushSceneLoads();
  } catch (const std::bad_alloc&) {
    logError("racer", "out of memory while loading the first scene");
    return false;
  } catch (const std::exception& e) {
    logError("racer", e.what());
    return false;
  }
  if (!engine.sceneLoader().lastError.empty()) return false;
  // After the content loaded, so a run refused for its content leaves the store untouched.
  applyStoredSettings(engine);
  return true;
}

namespace {

int listScenes() {
  Engine engine;
  try {
    engine.sceneLoader().loadBuildList(Assets::contentRoot() / "build.json");
  } catch (const std::exception& e) {
    logError("racer", e.what());
    return 1;
  }
  for (const BuildEntry& e : engine.sceneLoader().buildList()) {
    json line = json::object();
    line["index"] = e.index;
    line["name"] = e.name;
    for (auto& [k, v] : e.info.items())
      if (k != "name" && k != "file") line[k] = v;
    std::cout << line.dump() << '\n';
  }
  return 0;
}

// The autopilot and the report, when asked for; returns the report to print at the end.
RaceReport* addRaceTools(Engine& engine, const RunOptions& options) {
  if (options.autopilot) engine.input.addOverlay(std::make_unique<Autopilot>(engine));
  if (!options.report) return nullptr;
  return static_cast<RaceReport*>(&engine.addModule(std::make_unique<RaceReport>(engine)));
}

void printReport(const RaceReport* report) {
  if (report) std::cout << report->json().dump() << std::endl;
}

int runWithoutWindow(const RunOptions& options) {
  // Headless runs are silent and repeatable: no audio device, no real input, nothing drawn.
  setenv("RACER_AUDIO", "off", 0);
  Engine engine;
  engine.setScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});
  engine.assets.decodePictures = false;
  engine.setOverlayShown(false);
  // A trace reads fields, which some classes keep up only for those who watch.
  engine.setWatched(!options.traceFile.empty());
  RaceReport* report = addRaceTools(engine, options);
  if (!prepareEngine(engine, options)) return 1;
  engine.sceneLoader().loadsSwapInNextFrame = true;

  std::unique_ptr<std::ofstream> file;
  std::unique_ptr<TraceWriter> trace;
  try {
    if (!options.traceFile.empty()) {
      std::ostream* out = &std::cout;
      if (options.traceFile != "-") {
        file = std::make_unique<std::ofstream>(options.traceFile);
        if (!*file) {
          logError(options.traceFile, "cannot write the trace");
          return 2;
        }
        out = file.get();
      }
      trace = std::make_unique<TraceWriter>(*out, options.traceFields);
    }
  } catch (const std::invalid_argument& e) {
    logError("racer", e.what());
    return 2;
  }

  HeadlessOptions loop;
  loop.frames = *options.frames;
  loop.frameTime = options.dt;
  if (trace) loop.afterEachFrame = [&trace](Engine& e) { trace->writeFrame(e); };
  runHeadless(engine, loop);
  printReport(report);
  return engine.sceneLoader().lastError.empty() ? 0 : 1;
}

int runInWindow(const RunOptions& options) {
  if (std::string problem = displayProblem(); !problem.empty()) {
    logError("racer",
             problem + "; the game needs a window (run with --headless to race without one)");
    return 1;
  }
#ifdef __EMSCRIPTEN__
  static Engine engine;  // The page's frames run after this call has returned.
#else
  Engine engine;
#endif
  AudioSystem::install(engine);
  RaceReport* report = addRaceTools(engine, options);
  if (!prepareEngine(engine, options)) return 1;
  // A fixed frame time asks for a run that repeats frame by frame (screenshots, scripted runs).
  engine.sceneLoader().loadsSwapInNextFrame = options.fixedDt;
  WindowOptions w;
  w.width = options.width;
  w.height = options.height;
  bool screenshot = !options.screenshotFile.empty();
#ifdef __EMSCRIPTEN__
  // A page asked for a number of frames is a regression or balancing run: it steps at the
  // headless runs' fixed frame time, so its report can be compared with theirs.
  const bool fixedFrames = options.frames.has_value();
#else
  const bool fixedFrames = false;
#endif
  w.fixedDeltaTime = (options.fixedDt || screenshot || fixedFrames) ? options.dt : 0.0f;
  w.maxFrames = options.frames.value_or(0);
  w.screenshotFile = options.screenshotFile;
  w.screenshotFrame = options.screenshotFrame;
  w.deviceInput = options.inputFile.empty();
  w.renderer.renderScale =
      static_cast<float>(GameSettings::storedRenderScale(engine.store())) / 100;
  w.title = "Turbo Rally";
  w.onEnd = [report](int) { printReport(report); };
  return runWindowed(engine, w);
}

}  // namespace

int runRacer(const RunOptions& options) {
  if (options.help) {
    std::cout << usageText();
    return 0;
  }
  if (!options.contentDir.empty()) setenv("RACER_CONTENT", options.contentDir.c_str(), 1);
  if (options.listScenes) return listScenes();
  if (options.benchmark) return runBenchmark(options);
  if (options.headless) return runWithoutWindow(options);
  return runInWindow(options);
}
