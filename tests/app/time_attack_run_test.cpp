// A whole time attack run by the racer binary with a car that never drives: the clock runs out
// and the race is lost.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/json_file.hpp"
#include "race/timer.hpp"
#include "tests/app/run_racer.hpp"

namespace {

const std::filesystem::path Content = std::filesystem::path(RACER_SOURCE_DIR) / "content";

// The race clock's start delay and limit in `scene`: the code's defaults, then the HUD
// prefab's values, then the scene's own.
struct ClockSetting {
  float delay, limit;
};

void takeClockFields(const nlohmann::json& components, ClockSetting& out) {
  for (const nlohmann::json& c : components)
    if (c.value("type", "") == "timer" && c.contains("fields")) {
      out.delay = c["fields"].value("delay", out.delay);
      out.limit = c["fields"].value("tiempoLimite", out.limit);
    }
}

ClockSetting clockOf(const std::string& scene) {
  const timer defaults;
  ClockSetting s{defaults.delay, defaults.tiempoLimite};
  const nlohmann::json hud =
      readJsonFile(Content / "prefabs/race/hud.json", "prefabs/race/hud.json");
  takeClockFields(hud.value("components", nlohmann::json::array()), s);
  const nlohmann::json file =
      readJsonFile(Content / ("scenes/" + scene + ".json"), "scenes/" + scene + ".json");
  for (const nlohmann::json& o : file["objects"])
    if (o.value("prefab", "") == "race/hud")
      takeClockFields(o.value("components", nlohmann::json::array()), s);
  return s;
}

nlohmann::json lastLine(const std::string& out) {
  std::string s = out;
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return nlohmann::json::parse(s.substr(s.rfind('\n') + 1));
}

}  // namespace

TEST(TimeAttackRun, ACarThatNeverDrivesLosesWhenTheClockRunsOut) {
  const ClockSetting clock = clockOf("HarbourTimeAttack");
  ASSERT_GT(clock.limit, 0);
  // The clock starts after its delay and runs out `limit` seconds later; two more seconds
  // leave room for the end to be seen.
  const int runOut = static_cast<int>(std::lround((clock.delay + clock.limit) * 60));
  // The brake held all race long: with the throttle always on, a car left alone follows the
  // barriers round and may still beat the clock.
  const auto input =
      std::filesystem::temp_directory_path() / ("time_attack_in_" + std::to_string(getpid()));
  std::ofstream(input) << "0-" << runOut + 120 << " Down\n";
  RacerRun r = runRacer("--headless --report --scene HarbourTimeAttack --input " + input.string() +
                        " --frames " + std::to_string(runOut + 120));
  std::filesystem::remove(input);
  ASSERT_EQ(r.code, 0) << r.err;
  const nlohmann::json report = lastLine(r.out);
  EXPECT_EQ(report["mode"], "Tiempo");
  ASSERT_EQ(report["ended"], true) << report.dump();
  EXPECT_EQ(report["win"], false) << report.dump();
  // It ends when the clock does, not before.
  const int endFrame = report["end_frame"].get<int>();
  EXPECT_GE(endFrame, runOut - 2) << report.dump();
  EXPECT_LE(endFrame, runOut + 2) << report.dump();
}
