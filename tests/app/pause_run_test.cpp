// Races paused and resumed with Escape from a scripted input file, run by the racer binary.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/run_racer.hpp"

namespace {

struct TracedRace {
  RacerRun run;
  std::vector<nlohmann::json> frames;  // Entry i is frame i + 1.
  std::string player;                  // Path of the player's vehicle.

  float conteo(size_t i) const { return frames[i]["carroprincipal.conteo"].get<float>(); }
  float speed(size_t i) const { return frames[i]["carroprincipal.Sspeed"].get<float>(); }
  float progress(size_t i) const {
    return frames[i][player + ":carroprincipal.puntoreal"].get<float>();
  }
  double time(size_t i) const { return frames[i]["time"].get<double>(); }
  // First frame index whose start hold is over.
  size_t holdEnd() const {
    size_t i = 0;
    while (i < frames.size() && conteo(i) >= 0) ++i;
    return i;
  }
};

// The harbour circuit for `count` frames with `input` as the scripted input file.
TracedRace runTraced(const std::string& input, int count) {
  const std::string tag = std::to_string(getpid()) + "_" + std::to_string(count);
  const auto dir = std::filesystem::temp_directory_path();
  const auto in = dir / ("pause_in_" + tag), trace = dir / ("pause_trace_" + tag),
             store = dir / ("pause_store_" + tag);
  std::ofstream(in) << input;
  TracedRace r;
  r.run =
      runRacer("--headless --scene HarbourCircuit --frames " + std::to_string(count) + " --input " +
               in.string() + " --store " + store.string() + " --trace " + trace.string() +
               " --trace-fields carroprincipal.conteo,carroprincipal.Sspeed,"
               "carroprincipal.carro,carroprincipal.puntoreal");
  std::ifstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) r.frames.push_back(nlohmann::json::parse(line));
  if (!r.frames.empty()) r.player = r.frames.back()["carroprincipal.carro"].get<std::string>();
  for (const auto& p : {in, trace, store}) std::filesystem::remove(p);
  return r;
}

}  // namespace

TEST(PausedRace, EscapeInTheCountdownAndInTheRaceHoldsEverythingUntilEscapeResumes) {
  // Escape at frame 60 (one second into the three-second hold) and again at frame 400; then
  // once the race runs, at 700 and again at 820.
  TracedRace paused = runTraced("60 Escape\n400 Escape\n700 Escape\n820 Escape\n", 1000);
  TracedRace plain = runTraced("# no input\n", 1000);
  ASSERT_EQ(paused.run.code, 0) << paused.run.err;
  ASSERT_EQ(plain.run.code, 0) << plain.run.err;
  ASSERT_EQ(paused.frames.size(), 1000u);
  EXPECT_EQ(paused.run.err.find("error"), std::string::npos) << paused.run.err;
  EXPECT_EQ(paused.player, "/Falcon");

  // The pause comes 0.2 s after the press (frame index 60), and holds until the resume press
  // (index 400) sets the time going again.
  const size_t pausedFrom = 60 + 13, pausedTo = 400;
  for (size_t i = pausedFrom; i < pausedTo; ++i) {
    EXPECT_EQ(paused.time(i), paused.time(pausedFrom)) << i;
    EXPECT_EQ(paused.conteo(i), paused.conteo(pausedFrom)) << i;
    EXPECT_EQ(paused.speed(i), 0) << i;
    EXPECT_EQ(paused.progress(i), paused.progress(pausedFrom)) << i;
  }
  EXPECT_GT(paused.conteo(pausedFrom), 1.5f);
  EXPECT_LT(paused.conteo(pausedTo + 1), paused.conteo(pausedTo));
  // So the start comes later by the time the race stood still.
  const long late = static_cast<long>(paused.holdEnd()) - static_cast<long>(plain.holdEnd());
  EXPECT_NEAR(late, long(pausedTo - pausedFrom), 2);

  // Paused while driving: the player's vehicle stops where it is, then drives on.
  const size_t drivingFrom = 700 + 13, drivingTo = 820;
  EXPECT_GT(paused.speed(drivingFrom), 500);
  for (size_t i = drivingFrom; i < drivingTo; ++i) {
    EXPECT_EQ(paused.speed(i), paused.speed(drivingFrom)) << i;
    EXPECT_EQ(paused.progress(i), paused.progress(drivingFrom)) << i;
  }
  EXPECT_GT(paused.progress(999), paused.progress(drivingTo));

  // Each pause writes its diagnostic line.
  size_t lines = 0;
  for (size_t at = paused.run.err.find("showpaused"); at != std::string::npos;
       at = paused.run.err.find("showpaused", at + 1))
    ++lines;
  EXPECT_EQ(lines, 2u);
}
