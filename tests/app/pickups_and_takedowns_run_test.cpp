// Whole races on the first track with the autopilot at the keys: the pickups and the turbo in
// a circuit race, and the take-downs that end a survival race.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/app/run_racer.hpp"

namespace {

// The report is the last line of standard output, so trailing newlines go first and the text after
// the last one left is parsed. With a single line rfind gives npos, and npos + 1 wraps to 0, so
// the whole string is taken. Empty output makes the parse throw, which fails the test.
nlohmann::json reportOf(const RacerRun& r) {
  std::string s = r.out;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return nlohmann::json::parse(s.substr(s.rfind('\n') + 1));
}

// Returns a reference into `report`, so the caller must keep the report in a named variable for as
// long as it uses the result.
const nlohmann::json& playerOf(const nlohmann::json& report) {
  for (const nlohmann::json& v : report["vehicles"])
    if (v["player"]) return v;
  throw std::runtime_error("no player in " + report.dump());
}

}  // namespace

TEST(PickupsAndTakedownsRun, ACircuitRaceTakesTurboPickupsAndSpendsTheTurbo) {
  RacerRun r = runRacer("--headless --autopilot --report --scene HarbourCircuit --frames 12000");
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json report = reportOf(r);
  std::cout << report.dump() << "\n";
  ASSERT_EQ(report["ended"], true) << report.dump();
  const nlohmann::json& me = playerOf(report);
  EXPECT_GE(me["pickups"].get<int>(), 3) << report.dump();
  EXPECT_GT(me["turbo_used"].get<double>(), 10.0) << report.dump();
  EXPECT_EQ(me["takedowns"], 0);
}

TEST(PickupsAndTakedownsRun, ASurvivalRaceOnTheFirstTrackEndsWithTakedowns) {
  RacerRun r = runRacer("--headless --autopilot --report --scene HarbourSurvival --frames 12000");
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json report = reportOf(r);
  std::cout << report.dump() << "\n";
  EXPECT_EQ(report["mode"], "Survival");
  ASSERT_EQ(report["ended"], true) << report.dump();
  // Stops here if the value is not a number, because get<int>() below would throw instead of
  // printing the report.
  ASSERT_TRUE(report["end_frame"].is_number()) << report.dump();
  EXPECT_LE(report["end_frame"].get<int>(), 12000);
  const nlohmann::json& me = playerOf(report);
  EXPECT_GE(me["takedowns"].get<int>(), 1) << report.dump();
  int down = 0;
  // Only health below zero counts as down; an opponent at exactly 0 is still racing.
  for (const nlohmann::json& v : report["vehicles"])
    if (!v["player"] && v["health"].get<double>() < 0) ++down;
  EXPECT_EQ(down, me["takedowns"].get<int>()) << report.dump();
  // Won: every opponent down; lost: the energy ran out.
  if (report["win"])
    EXPECT_EQ(down, static_cast<int>(report["vehicles"].size()) - 1) << report.dump();
  else
    EXPECT_LE(me["energy"].get<double>(), 0.0) << report.dump();
}
