#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/run_racer.hpp"

namespace {

// The race scenes of the build list, in order, with their track numbers and modes.
struct RaceScene {
  std::string name, mode;
  int track = 0;
};

std::vector<RaceScene> raceScenes() {
  RacerRun r = runRacer("--list-scenes");
  std::vector<RaceScene> out;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    nlohmann::json j = nlohmann::json::parse(line);
    if (j.contains("track"))
      out.push_back({j["name"].get<std::string>(), j["mode"].get<std::string>(), j["track"]});
  }
  return out;
}

}  // namespace

TEST(RaceScenes, TwelveTracksTakeTheirModeFromTheirNumber) {
  auto scenes = raceScenes();
  ASSERT_EQ(scenes.size(), 12u);
  for (size_t i = 0; i < scenes.size(); ++i) {
    const int track = scenes[i].track;
    EXPECT_EQ(track, static_cast<int>(i) + 1) << scenes[i].name;
    // The instruction pictures go by the same masks: 0x492 circuit, 0x924 time attack.
    const char* mode = (0x492 >> track) & 1   ? "Circuito"
                       : (0x924 >> track) & 1 ? "Tiempo"
                                              : "Survival";
    EXPECT_EQ(scenes[i].mode, mode) << scenes[i].name;
  }
}

TEST(RaceScenes, EveryRaceSceneRunsAMinuteHeadlessWithoutErrors) {
  auto scenes = raceScenes();
  ASSERT_FALSE(scenes.empty());
  // Four races at a time, each in its own process.
  std::vector<RacerRun> runs(scenes.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i; (i = next++) < scenes.size();) {
      auto err = std::filesystem::temp_directory_path() /
                 ("race_scene_err_" + std::to_string(getpid()) + "_" + std::to_string(i));
      std::string cmd = std::string(RACER_BINARY) + " --headless --frames 3600 --scene " +
                        scenes[i].name + " >/dev/null 2>" + err.string();
      int status = std::system(cmd.c_str());
      std::ifstream e(err);
      std::stringstream ss;
      ss << e.rdbuf();
      std::filesystem::remove(err);
      runs[i] = {WEXITSTATUS(status), "", ss.str()};
    }
  };
  std::vector<std::thread> pool;
  for (int k = 0; k < 4; ++k) pool.emplace_back(worker);
  for (std::thread& t : pool) t.join();
  for (size_t i = 0; i < scenes.size(); ++i) {
    EXPECT_EQ(runs[i].code, 0) << scenes[i].name << "\n" << runs[i].err;
    EXPECT_EQ(runs[i].err.find("error"), std::string::npos) << scenes[i].name << "\n"
                                                            << runs[i].err;
  }
}

TEST(RaceScenes, ThePlayerHoldsForThreeSecondsThenDrivesAndSteers) {
  auto input = std::filesystem::temp_directory_path() / ("race_in_" + std::to_string(getpid()));
  auto trace = std::filesystem::temp_directory_path() / ("race_trace_" + std::to_string(getpid()));
  std::ofstream(input) << "0-299 Right\n";
  // The trace goes to a file: standard output also carries the advertising event lines.
  RacerRun r = runRacer("--headless --frames 300 --scene HarbourCircuit --input " + input.string() +
                        " --trace " + trace.string() +
                        " --trace-fields carroprincipal.Sspeed,carroprincipal.fakerotacion,"
                        "carroprincipal.conteo");
  std::filesystem::remove(input);
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream lines(trace);
  std::string line;
  std::vector<nlohmann::json> f;
  while (std::getline(lines, line)) f.push_back(nlohmann::json::parse(line));
  std::filesystem::remove(trace);
  ASSERT_EQ(f.size(), 300u);
  double heading0 = f[0]["carroprincipal.fakerotacion"];
  // Three seconds of hold: steering does nothing and the car stands.
  for (int i = 0; i < 175; ++i) {
    EXPECT_EQ(f[i]["carroprincipal.fakerotacion"].get<double>(), heading0) << i;
    EXPECT_LT(f[i]["carroprincipal.Sspeed"].get<double>(), 10.0) << i;
  }
  // Then the throttle runs and Right turns the car (until it meets the barrier).
  double fastest = 0;
  for (const nlohmann::json& frame : f)
    fastest = std::max(fastest, frame["carroprincipal.Sspeed"].get<double>());
  EXPECT_GT(fastest, 400.0);
  EXPECT_GT(f[299]["carroprincipal.fakerotacion"].get<double>(), heading0 + 50);
}
