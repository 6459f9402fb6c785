// The race's pause button pressed by a tap in a scripted input file, run headless by the racer
// binary.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/app/run_racer.hpp"

namespace {

struct TappedRace {
  RacerRun run;
  std::vector<nlohmann::json> frames;  // Entry i is input frame i.

  double time(size_t i) const { return frames[i]["time"].get<double>(); }
  float conteo(size_t i) const { return frames[i]["carroprincipal.conteo"].get<float>(); }
};

// The harbour circuit for `count` frames with `input` as the scripted input file.
TappedRace runTapped(const std::string& input, int count, const std::string& tag) {
  const std::string name = std::to_string(getpid()) + "_" + tag;
  const auto dir = std::filesystem::temp_directory_path();
  const auto in = dir / ("tap_in_" + name), trace = dir / ("tap_trace_" + name),
             store = dir / ("tap_store_" + name);
  std::ofstream(in) << input;
  TappedRace r;
  r.run = runRacer("--headless --scene HarbourCircuit --frames " + std::to_string(count) +
                   " --input " + in.string() + " --store " + store.string() + " --trace " +
                   trace.string() + " --trace-fields carroprincipal.conteo");
  std::ifstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) r.frames.push_back(nlohmann::json::parse(line));
  for (const auto& p : {in, trace, store}) std::filesystem::remove(p);
  return r;
}

}  // namespace

TEST(TappedPauseButton, ATapOnThePauseButtonPausesTheRaceAndATapElsewhereDoesNot) {
  // The pause button's grid rectangle (content/scenes/pause.json: 9.25, 0.2, 0.5 x 0.8889)
  // spans x 0.925..0.975 and y 0.02..0.109 of the screen.
  struct Case {
    const char* tag;
    const char* input;
    bool pauses;
  };
  const Case cases[] = {
      {"on", "60-62 tap 0.95 0.064\n", true},
      {"beside", "60-62 tap 0.9 0.064\n", false},
      {"below", "60-62 tap 0.95 0.15\n", false},
  };
  constexpr size_t Count = 160;  // Within the three-second start hold.
  for (const Case& c : cases) {
    TappedRace r = runTapped(c.input, Count, c.tag);
    ASSERT_EQ(r.run.code, 0) << c.tag << ": " << r.run.err;
    ASSERT_EQ(r.frames.size(), Count) << c.tag;
    EXPECT_EQ(r.run.err.find("error"), std::string::npos) << c.tag << ": " << r.run.err;
    EXPECT_EQ(r.run.err.find("showpaused") != std::string::npos, c.pauses) << c.tag;
    EXPECT_GT(r.time(70), r.time(60)) << c.tag;
    // The release (frame 63) presses the button; the pause comes 0.2 s later.
    const size_t from = 63 + 14;
    for (size_t i = from + 1; i < Count; ++i) {
      EXPECT_EQ(r.time(i) == r.time(from), c.pauses) << c.tag << " " << i;
      EXPECT_EQ(r.conteo(i) == r.conteo(from), c.pauses) << c.tag << " " << i;
      if (HasFailure()) break;
    }
  }
}

TEST(TappedPauseButton, ATapOutsideTheWindowIsRefusedWithTheFileAndLine) {
  const auto in =
      std::filesystem::temp_directory_path() / ("tap_bad_" + std::to_string(getpid()) + ".txt");
  std::ofstream(in) << "# taps\n60-62 tap 1.5 0.064\n";
  RacerRun r = runRacer("--headless --scene HarbourCircuit --frames 5 --input " + in.string());
  std::filesystem::remove(in);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find(in.string() + ":2: tap X and Y are fractions of the screen, from 0 to 1"),
            std::string::npos)
      << r.err;
}
