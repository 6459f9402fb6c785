/*
 * Drives the racer binary as a separate process against the test content and judges it from
 * outside, by exit code, standard output and standard error. Each test passes its options through
 * one helper that puts the content folder in front. Between them the tests cover a traced run with
 * scripted steering, refused options and content, and the scene listing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/run_racer.hpp"

namespace {

// Runs the racer binary with `args` against the test content.
RacerRun racer(const std::string& args) {
  // The folder is joined to the literals at compile time, so RACER_SOURCE_DIR has to be a string
  // literal.
  return runRacer("--content " RACER_SOURCE_DIR "/tests/content " + args);
}

// Only builds the path; the process id keeps test processes running at once apart, and the caller
// removes the file.
std::filesystem::path tempFile(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("racer_test_" + std::to_string(getpid()) + "_" + name);
}

}  // namespace

TEST(HeadlessRunner, WritesARepeatableTraceAndFollowsTheInputFile) {
  auto input = tempFile("input.txt");
  // The unnamed stream closes at the end of this statement, so the line is on disk before the
  // racer starts.
  std::ofstream(input) << "0-59 Right\n";
  std::string args = "--headless --scene Probe --frames 90 --seed 3 --input " + input.string() +
                     " --trace - --trace-fields TraceProbe.heading,TraceProbe.waited";
  // Two processes with the same seed and input must print the same bytes.
  RacerRun a = racer(args), b = racer(args);
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  std::istringstream lines(a.out);
  std::string line;
  std::vector<nlohmann::json> frames;
  while (std::getline(lines, line)) frames.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(frames.size(), 90u);
  // 60 frames of full right steering at 45 degrees per second turn the probe 45 degrees.
  EXPECT_NEAR(frames[89]["/Car:TraceProbe.heading"].get<double>(), 45.0, 0.01);
  // Frames count from 0, so index 30 is the 31st frame and 89 the last; the flag must turn true
  // somewhere between them.
  EXPECT_FALSE(frames[30]["TraceProbe.waited"].get<bool>());
  EXPECT_TRUE(frames[89]["TraceProbe.waited"].get<bool>());
  std::filesystem::remove(input);
}

TEST(HeadlessRunner, BadArgumentsAndBadContentFailClearly) {
  struct Case {
    std::string args;
    int code;
    // Looked for anywhere in standard error, so an entry may give just a part; a closing \n also
    // pins the end of the line.
    std::string message;
  };
  const Case cases[] = {
      {"--headless --scene Probe", 2, "racer: --headless needs --frames N\nTry 'racer --help'.\n"},
      {"--headless --frames ten", 2, "racer: --frames expects a whole number"},
      {"--bogus", 2, "racer: unknown option \"--bogus\"\nTry 'racer --help'.\n"},
      {"--headless --frames 5 --dt 0", 2, "racer: --dt expects seconds"},
      {"--headless --frames 5 --trace - --trace-fields Nope.x", 2,
       "error: racer: trace field \"Nope.x\": unknown class\n"},
      {"--headless --frames 5 --trace /nonexistent/trace.jsonl", 2,
       "error: /nonexistent/trace.jsonl: cannot write the trace\n"},
      {"--headless --frames 5 --scene Nowhere", 1, "error: racer: unknown scene \"Nowhere\""},
      {"--headless --frames 5 --scene Broken", 1,
       "scenes/broken.json: /Car: field \"TraceProbe.speed\""},
      {"--headless --frames 5 --input /nonexistent/in.txt", 1,
       "error: /nonexistent/in.txt: cannot read the input file\n"},
      {"--headless --frames 5 --ads-fail-rate 2", 1, "error: racer: --ads-fail-rate: "},
      {"--headless --frames 5 --track 13", 2, "racer: --track expects a track from 1 to 12"},
      {"--headless --frames 5 --track 0", 2, "racer: --track expects a track from 1 to 12"},
      {"--headless --frames 5 --size 2340", 2, "racer: --size expects WIDTHxHEIGHT, got \"2340\""},
      {"--headless --frames 5 --size 2340x0", 2, "each from 64 to 8192, got \"2340x0\""},
      {"--headless --frames 5 --size x1080", 2, "racer: --size expects a whole number, got \"\""},
  };
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the printed
    // arguments tell which one failed.
    RacerRun r = racer(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
  }
}

TEST(HeadlessRunner, ListsTheBuildList) {
  RacerRun r = racer("--list-scenes");
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  // Comparing parsed values ignores key order and spacing, yet an extra or missing key fails:
  // Probe must carry no track or mode.
  EXPECT_EQ(nlohmann::json::parse(first), nlohmann::json::parse(R"({"index":0,"name":"Probe"})"));
  EXPECT_EQ(nlohmann::json::parse(second),
            nlohmann::json::parse(R"({"index":1,"name":"Second","track":1,"mode":"Circuito"})"));
}
