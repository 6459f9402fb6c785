#pragma once
// Headless runs of the racer binary from its first scene with a scripted input file, traced
// frame by frame, each test in a scratch folder of its own with a store kept across its runs.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/run_racer.hpp"

struct ScriptedRun {
  RacerRun run;
  std::vector<nlohmann::json> frames;  // One traced line per frame.
};

class ScriptedRunFolder {
 public:
  // `name` tells the scratch folders apart; `traceFields` is the --trace-fields list.
  ScriptedRunFolder(const std::string& name, std::string traceFields)
      : traceFields_(std::move(traceFields)) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("racer-" + name + "-XXXXXX")).string();
    dir_ = mkdtemp(pattern.data());
  }
  ~ScriptedRunFolder() { std::filesystem::remove_all(dir_); }
  ScriptedRunFolder(const ScriptedRunFolder&) = delete;
  ScriptedRunFolder& operator=(const ScriptedRunFolder&) = delete;

  std::string store() const { return (dir_ / "progress.db").string(); }

  // Runs the game for `frames` frames with `input`; `extra` adds options.
  ScriptedRun run(const std::string& input, int frames, const std::string& extra = "") const {
    std::ofstream(dir_ / "input.txt") << input;
    ScriptedRun r;
    r.run =
        runRacer("--headless --frames " + std::to_string(frames) + " --store " + store() +
                 " --input " + (dir_ / "input.txt").string() + " --trace " +
                 (dir_ / "trace.txt").string() + " --trace-fields " + traceFields_ + " " + extra);
    std::ifstream lines(dir_ / "trace.txt");
    std::string line;
    while (std::getline(lines, line)) r.frames.push_back(nlohmann::json::parse(line));
    return r;
  }

 private:
  std::filesystem::path dir_;
  std::string traceFields_;
};

// "FRAME-FRAME tap X Y": a one-frame tap.
inline std::string tap(int frame, const char* where) {
  return std::to_string(frame) + "-" + std::to_string(frame) + " tap " + where + "\n";
}

// "FRAME-FRAME KEY": one key down for one frame.
inline std::string key(int frame, const char* name) {
  return std::to_string(frame) + "-" + std::to_string(frame) + " " + name + "\n";
}
