// A player steering hard into the barrier at speed on the first track, run by the racer binary:
// the hard crash, its put-back on the track and the report's count of it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/run_racer.hpp"

namespace {

// Runs HarbourCircuit headless with `input` for `frames` frames; the trace lines and the report.
struct CrashRun {
  std::vector<nlohmann::json> frames;
  nlohmann::json report;
};

CrashRun runWithInput(const std::string& input, int frames) {
  const std::string id = std::to_string(getpid());
  auto in = std::filesystem::temp_directory_path() / ("crash_in_" + id);
  auto trace = std::filesystem::temp_directory_path() / ("crash_trace_" + id);
  std::ofstream(in) << input;
  RacerRun r =
      runRacer("--headless --report --scene HarbourCircuit --frames " + std::to_string(frames) +
               " --input " + in.string() + " --trace " + trace.string() +
               " --trace-fields carroprincipal.Sspeed,carroprincipal.Smaxspeed,"
               "carroprincipal.choquefuerte,carroprincipal.punto,carroprincipal.puntoreal");
  CrashRun run;
  std::ifstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) run.frames.push_back(nlohmann::json::parse(line));
  std::filesystem::remove(in);
  std::filesystem::remove(trace);
  EXPECT_EQ(r.code, 0) << r.err;
  std::string out = r.out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  run.report = nlohmann::json::parse(out.substr(out.rfind('\n') + 1));
  return run;
}

}  // namespace

TEST(WallCrashRun, SteeringIntoTheBarrierAtSpeedCrashesAndPutsTheCarBackOnTheNextWaypoint) {
  // Straight on after the start hold up to more than half of top speed, then hard right into
  // the barrier on the outside of the first straight.
  CrashRun run = runWithInput("300-340 Right\n", 600);
  ASSERT_EQ(run.frames.size(), 600u);
  auto crashing = [&](size_t f) {
    return run.frames[f]["carroprincipal.choquefuerte"].get<bool>();
  };
  auto speed = [&](size_t f) { return run.frames[f]["carroprincipal.Sspeed"].get<double>(); };
  // The player's vehicle is the one that counts progress.
  auto punto = [&](size_t f) { return run.frames[f]["/Falcon:carroprincipal.punto"].get<int>(); };
  auto puntoreal = [&](size_t f) {
    return run.frames[f]["/Falcon:carroprincipal.puntoreal"].get<double>();
  };
  const double third = run.frames[0]["carroprincipal.Smaxspeed"].get<double>() / 3;

  size_t crash = 0;
  while (crash < run.frames.size() && !crashing(crash)) ++crash;
  ASSERT_LT(crash, run.frames.size()) << "no hard crash";
  EXPECT_GT(crash, 300u);  // Not before the car turned in.
  EXPECT_GT(speed(crash - 1), third * 1.5) << "well above a third of top speed";

  size_t back = crash;
  while (back < run.frames.size() && crashing(back)) ++back;
  ASSERT_LT(back, run.frames.size()) << "never put back";
  EXPECT_LT(back - crash, 90u);  // A flight of well under two seconds.
  // Back on the track at a third of top speed (a contact that waited during the flight may
  // trim it a little), on the waypoint after the one last reached: within reach of it, which
  // makes it the one last reached.
  EXPECT_LE(speed(back), third + 1e-3);
  EXPECT_GT(speed(back), third * 0.95);
  EXPECT_EQ(punto(back), punto(crash) + 1);
  // The progress value now measures to the waypoint after that one, a waypoint spacing (32)
  // ahead: the car stands on the path's line.
  const double fraction = puntoreal(back) - std::floor(puntoreal(back) / 100) * 100;
  EXPECT_NEAR(fraction, 1 - 32.0 / 1000, 0.006);

  // And it drives on along the road from there, through the next waypoints, without crashing.
  size_t on = back;
  while (on < run.frames.size() && punto(on) < punto(back) + 2 && !crashing(on)) ++on;
  ASSERT_LT(on, run.frames.size());
  EXPECT_EQ(punto(on), punto(back) + 2);
  EXPECT_LT(on - back, 180u);  // Two waypoints within three seconds of the put-back.

  for (const nlohmann::json& v : run.report["vehicles"])
    EXPECT_EQ(v["hard_crashes"], v["player"].get<bool>() ? 1 : 0) << v.dump();
}
