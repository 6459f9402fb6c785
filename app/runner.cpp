#include "app/runner.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/ads_sdk/AdsModule.hpp"
#include "platform/ads_sdk/AdsSdk.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/loop/Window.hpp"
#include "race/Autopilot.hpp"
#include "race/RaceReport.hpp"

using nlohmann::json;

std::string usageText() {
  return R"(Usage: racer [OPTIONS]

Opens the game in a window, or runs any scene without one.

  --scene NAME           start in scene NAME (default: the first scene of the build list)
  --headless             run without a window, sound or real input devices
  --frames N             run N frames, then exit (required with --headless)
  --dt SECONDS           fixed frame time (default 1/60 s; a window otherwise runs in real time)
  --seed K               seed of the random generator (default 1)
  --input FILE           scripted input instead of the devices (format below)
  --store PATH           saved-progress file (default $RACER_STORE or
                         $XDG_DATA_HOME/racer/progress.db)
  --trace FILE           write one JSON line per frame to FILE ("-" for standard output)
  --trace-fields LIST    comma-separated fields for the trace: "Class.field" names a
                         class-wide field; a per-object field is written for every object
                         carrying the class, keyed "/Object/Path:Class.field"
  --content DIR          content folder (default: the game's content/, or $RACER_CONTENT)
  --list-scenes          print the build list, one JSON object per line, and exit
  --screenshot FILE      write frame N (see --screenshot-frame) of the window to FILE as PNG
  --screenshot-frame N   frame to capture (default 1)
  --ads-load-seconds S   the stand-in advertisements take S seconds to load
  --ads-fail-rate R      and fail to load with probability R (0 to 1)
  --autopilot            a stand-in player drives the player's vehicle, in a window or
                         headless: it presses the arrow keys and X as a competent player
                         would (steers along the waypoints, brakes before sharp bends, fires
                         the turbo on straights when the reserve allows) and the race runs and
                         ends as it would with a person at the keys; for balancing runs, soak
                         tests and demos
  --report               when the run ends, print a balancing report of the race as one JSON
                         object on the last line of standard output: scene, mode, frames,
                         whether the race ended and was won, and per vehicle its laps, place,
                         lap times, wall and vehicle contacts and speeds
  --help                 show this text

Input file: one span per line, '#' starts a comment.
  FIRST-LAST KEY [KEY ...]   hold the keys from frame FIRST to LAST, both included (from 0)
  FIRST-LAST accel X Y Z     device acceleration in g over those frames
  Keys: Up Down Left Right X Escape Space Return Backspace Tab F1 F3 F4 F11 A D S W
Example:
  0-179 Left
  180-400 Right X
  200-260 accel 0.4 -0.9 0

Balancing run of a whole race:
  racer --headless --autopilot --scene HarbourCircuit --frames 20000 --report

Exit status: 0 on success, 1 when content fails to load, 2 on bad arguments.
)";
}

namespace {

uint64_t parseCount(const std::string& opt, const std::string& v) {
  size_t used = 0;
  unsigned long long n = 0;
  try {
    n = std::stoull(v, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != v.size() || v.empty() || v[0] == '-')
    throw std::invalid_argument(opt + " expects a whole number, got \"" + v + "\"");
  return n;
}

}  // namespace

RunOptions parseRunOptions(int argc, char** argv) {
  RunOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--list-scenes") {
      o.listScenes = true;
    } else if (a == "--scene") {
      o.scene = value();
    } else if (a == "--frames") {
      o.frames = parseCount(a, value());
    } else if (a == "--dt") {
      std::string v = value();
      size_t used = 0;
      try {
        o.dt = std::stof(v, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != v.size() || !(o.dt > 0.0f) || o.dt > 1.0f)
        throw std::invalid_argument("--dt expects seconds between 0 and 1, got \"" + v + "\"");
      o.fixedDt = true;
    } else if (a == "--seed") {
      o.seed = parseCount(a, value());
    } else if (a == "--input") {
      o.inputFile = value();
    } else if (a == "--store") {
      o.storePath = value();
    } else if (a == "--trace") {
      o.traceFile = value();
    } else if (a == "--trace-fields") {
      std::stringstream ss(value());
      std::string f;
      while (std::getline(ss, f, ','))
        if (!f.empty()) o.traceFields.push_back(f);
    } else if (a == "--content") {
      o.contentDir = value();
    } else if (a == "--screenshot") {
      o.screenshotFile = value();
    } else if (a == "--screenshot-frame") {
      o.screenshotFrame = parseCount(a, value());
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--report") {
      o.report = true;
    } else if (a == "--ads-load-seconds" || a == "--ads-fail-rate") {
      o.adsSettings.emplace_back(a.substr(6), value());
    } else {
      throw std::invalid_argument("unknown option \"" + a + "\"");
    }
  }
  if (o.headless && !o.frames) throw std::invalid_argument("--headless needs --frames N");
  if (!o.traceFields.empty() && o.traceFile.empty())
    throw std::invalid_argument("--trace-fields needs --trace FILE");
  if (o.headless && !o.screenshotFile.empty())
    throw std::invalid_argument("--screenshot needs a window; drop --headless");
  return o;
}

// ---- Trace ----------------------------------------------------------------------------------

TraceWriter::TraceWriter(std::ostream& out, std::vector<std::string> fields)
    : out_(out), fields_(std::move(fields)) {
  for (const std::string& f : fields_) {
    size_t dot = f.find('.');
    if (dot == std::string::npos)
      throw std::invalid_argument("trace field \"" + f + "\" is not Class.field");
    const TypeInfo* info = TypeRegistry::instance().find(f.substr(0, dot));
    if (!info) throw std::invalid_argument("trace field \"" + f + "\": unknown class");
    std::string name = f.substr(dot + 1);
    if (!info->staticField(name) && !info->field(name))
      throw std::invalid_argument("trace field \"" + f + "\": the class has no such field");
  }
}

void TraceWriter::writeFrame(Engine& engine) {
  json line = json::object();
  line["frame"] = engine.time.frameCount;
  line["time"] = engine.time.time;
  for (const std::string& f : fields_) {
    size_t dot = f.find('.');
    const TypeInfo* info = TypeRegistry::instance().find(f.substr(0, dot));
    std::string name = f.substr(dot + 1);
    if (const StaticFieldInfo* sf = info->staticField(name)) {
      line[f] = sf->write();
      continue;
    }
    const FieldInfo* field = info->field(name);
    engine.forEachObject([&](SceneObject& o) {
      for (auto& c : o.components())
        if (c->typeInfo() == info) line[o.path() + ":" + f] = field->write(*c);
      return true;
    });
  }
  out_ << line.dump() << '\n';
}

// ---- Running --------------------------------------------------------------------------------

bool prepareEngine(Engine& engine, const RunOptions& options) {
  if (!options.contentDir.empty()) setenv("RACER_CONTENT", options.contentDir.c_str(), 1);
  engine.random.seed(options.seed);
  for (auto& [name, value] : options.adsSettings)
    if (std::string problem = AdsModule::sdkOf(engine).configure(name, value); !problem.empty()) {
      std::fprintf(stderr, "racer: --ads-%s: %s\n", name.c_str(), problem.c_str());
      return false;
    }
  if (!options.storePath.empty()) engine.setStorePath(options.storePath);
  try {
    SceneLoader& loader = engine.sceneLoader();
    loader.loadBuildList(Assets::contentRoot() / "build.json");
    if (loader.buildList().empty()) {
      std::fprintf(stderr, "racer: %s has no scenes\n",
                   (Assets::contentRoot() / "build.json").c_str());
      return false;
    }
    if (!options.inputFile.empty()) {
      std::ifstream in(options.inputFile);
      if (!in) {
        std::fprintf(stderr, "racer: %s: cannot read the input file\n", options.inputFile.c_str());
        return false;
      }
      std::stringstream ss;
      ss << in.rdbuf();
      engine.input.setSource(
          std::make_unique<ScriptedInput>(parseInputScript(ss.str(), options.inputFile)));
    }
    if (options.scene.empty())
      engine.loadScene(0);
    else
      engine.loadScene(options.scene);
    engine.flushSceneLoads();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "racer: %s\n", e.what());
    return false;
  }
  if (!engine.sceneLoader().lastError.empty()) return false;
  return true;
}

namespace {

int listScenes() {
  Engine engine;
  try {
    engine.sceneLoader().loadBuildList(Assets::contentRoot() / "build.json");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "racer: %s\n", e.what());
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

int runHeadless(const RunOptions& options) {
  // Headless runs are silent and repeatable: no audio device, no real input.
  setenv("RACER_AUDIO", "off", 0);
  Engine engine;
  RaceReport* report = addRaceTools(engine, options);
  if (!prepareEngine(engine, options)) return 1;

  std::unique_ptr<std::ofstream> file;
  std::unique_ptr<TraceWriter> trace;
  try {
    if (!options.traceFile.empty()) {
      std::ostream* out = &std::cout;
      if (options.traceFile != "-") {
        file = std::make_unique<std::ofstream>(options.traceFile);
        if (!*file) {
          std::fprintf(stderr, "racer: %s: cannot write the trace\n", options.traceFile.c_str());
          return 2;
        }
        out = file.get();
      }
      trace = std::make_unique<TraceWriter>(*out, options.traceFields);
    }
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "racer: %s\n", e.what());
    return 2;
  }

  for (uint64_t f = 0; f < *options.frames && !engine.quitRequested(); ++f) {
    engine.step(options.dt);
    if (trace) trace->writeFrame(engine);
  }
  printReport(report);
  return engine.sceneLoader().lastError.empty() ? 0 : 1;
}

int runInWindow(const RunOptions& options) {
  Engine engine;
  AudioSystem::install(engine);
  RaceReport* report = addRaceTools(engine, options);
  if (!prepareEngine(engine, options)) return 1;
  WindowOptions w;
  bool screenshot = !options.screenshotFile.empty();
  w.fixedDeltaTime = (options.fixedDt || screenshot) ? options.dt : 0.0f;
  w.maxFrames = options.frames.value_or(0);
  w.screenshotFile = options.screenshotFile;
  w.screenshotFrame = options.screenshotFrame;
  w.deviceInput = options.inputFile.empty();
  w.title = "Turbo Rally";
  int status = runWindowed(engine, w);
  printReport(report);
  return status;
}

}  // namespace

int runRacer(const RunOptions& options) {
  if (options.help) {
    std::cout << usageText();
    return 0;
  }
  if (!options.contentDir.empty()) setenv("RACER_CONTENT", options.contentDir.c_str(), 1);
  if (options.listScenes) return listScenes();
  if (options.headless) return runHeadless(options);
  return runInWindow(options);
}
