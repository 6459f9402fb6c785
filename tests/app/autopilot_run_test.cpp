// Whole races run by the racer binary with the autopilot at the keys, and race scenes whose
// waypoints cannot be counted.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/app/run_racer.hpp"
#include "tests/platform/content_dir.hpp"

namespace {

// The report is the last line of the output, after whatever the run printed before it.
nlohmann::json lastLine(const std::string& out) {
  std::string s = out;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  // With a single line rfind finds nothing and returns npos; adding 1 wraps to 0, so the whole
  // text is parsed.
  return nlohmann::json::parse(s.substr(s.rfind('\n') + 1));
}

}  // namespace

TEST(AutopilotRun, HelpDescribesTheAutopilotAndTheReport) {
  RacerRun r = runRacer("--help");
  ASSERT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("--autopilot"), std::string::npos);
  EXPECT_NE(r.out.find("--report"), std::string::npos);
}

TEST(AutopilotRun, TheFirstTracksCircuitRaceEndsWithEveryOpponentTwoLapsIn) {
  // Raced as track 1, chosen as its level button would: the win saves track 1's bit.
  const std::filesystem::path store = std::filesystem::temp_directory_path() /
                                      ("autopilot_run_" + std::to_string(getpid()) + ".db");
  // A store left by an earlier process with the same id would bring its saved progress into this
  // race.
  std::filesystem::remove(store);
  RacerRun r = runRacer(
      "--headless --autopilot --report --scene HarbourCircuit --frames 14000 "
      "--track 1 --store " +
      store.string());
  // Removed before the first assertion, since a failed ASSERT leaves the test at once and would
  // leave the file behind.
  std::filesystem::remove(store);
  ASSERT_EQ(r.code, 0) << r.err;
  nlohmann::json report = lastLine(r.out);
  EXPECT_EQ(report["win"], true) << report.dump();
  // The value must be exactly 3, so a win that set another track's bit as well would fail.
  EXPECT_EQ(report["completa"], 1 | 2) << report.dump();
  EXPECT_EQ(report["scene"], "HarbourCircuit");
  EXPECT_EQ(report["mode"], "Circuito");
  EXPECT_EQ(report["frames"], 14000);
  // The checks below read final standings, which mean little if the race is still running.
  ASSERT_EQ(report["ended"], true) << report.dump();
  ASSERT_EQ(report["vehicles"].size(), 4u);
  for (const nlohmann::json& v : report["vehicles"]) {
    if (v["player"]) {
      EXPECT_EQ(v["laps"], 3) << report.dump();
    } else {
      // Opponents need not finish, but one stuck on the track would stay below two laps.
      EXPECT_GE(v["laps"].get<int>(), 2) << report.dump();
    }
  }
  // Three laps of the harbour in a sensible time.
  EXPECT_LT(report["race_seconds"].get<double>(), 200) << report.dump();
}

TEST(AutopilotRun, ARaceSceneWhoseWaypointsAreOutOfOrderIsRejectedNamingTheWaypoint) {
  ContentDir content;
  content.write("build.json",
                R"({"scenes": [{"name": "Crooked", "file": "scenes/crooked.json"}]})");
  // The third child is named "4", so the count is right and only the name breaks the sequence.
  content.write("scenes/crooked.json", R"({"objects": [
    {"name": "_MainGame", "components": [{"type": "Main"}]},
    {"name": "_WayPoints", "children": [{"name": "1"}, {"name": "2"}, {"name": "4"}]},
    {"name": "Player", "tag": "Vehiculo", "components": [
      {"type": "CharacterCapsule"}, {"type": "carroprincipal"}]}]})");
  RacerRun r = runRacer("--headless --frames 10 --content " + content.path("").string());
  EXPECT_EQ(r.code, 1);
  // The message gives both the place, 3 of 3, and the path of the wrongly named object.
  EXPECT_NE(r.err.find("error: scene \"Crooked\": rejected: /_WayPoints/4: waypoint 3 of 3 must be "
                       "named \"3\""),
            std::string::npos)
      << r.err;
}
