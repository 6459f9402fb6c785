#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/app/run_racer.hpp"

TEST(RaceScenes, EachModeRunsAMinuteHeadlessWithoutErrors) {
  for (const char* scene : {"HarbourCircuit", "HarbourTimeAttack", "HarbourSurvival"}) {
    RacerRun r = runRacer(std::string("--headless --frames 3600 --scene ") + scene);
    EXPECT_EQ(r.code, 0) << scene << "\n" << r.err;
    EXPECT_EQ(r.err.find("error"), std::string::npos) << scene << "\n" << r.err;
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
