#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

struct Result {
  int code;
  std::string output;
};

// Runs the racer binary with `args` against the test content; stdout and stderr together.
Result racer(const std::string& args) {
  std::string cmd =
      std::string(RACER_BINARY) + " --content " RACER_SOURCE_DIR "/tests/content " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int status = pclose(p);
  return {WEXITSTATUS(status), out};
}

std::filesystem::path tempFile(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("racer_test_" + std::to_string(getpid()) + "_" + name);
}

}  // namespace

TEST(HeadlessRunner, WritesARepeatableTraceAndFollowsTheInputFile) {
  auto input = tempFile("input.txt");
  std::ofstream(input) << "0-59 Right\n";
  std::string args = "--headless --scene Probe --frames 90 --seed 3 --input " + input.string() +
                     " --trace - --trace-fields TraceProbe.heading,TraceProbe.waited";
  Result a = racer(args), b = racer(args);
  ASSERT_EQ(a.code, 0) << a.output;
  EXPECT_EQ(a.output, b.output);
  std::istringstream lines(a.output);
  std::string line;
  std::vector<nlohmann::json> frames;
  while (std::getline(lines, line)) frames.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(frames.size(), 90u);
  // 60 frames of full right steering at 45 degrees per second turn the probe 45 degrees.
  EXPECT_NEAR(frames[89]["/Car:TraceProbe.heading"].get<double>(), 45.0, 0.01);
  EXPECT_FALSE(frames[30]["TraceProbe.waited"].get<bool>());
  EXPECT_TRUE(frames[89]["TraceProbe.waited"].get<bool>());
  std::filesystem::remove(input);
}

TEST(HeadlessRunner, BadArgumentsAndBadContentFailClearly) {
  struct Case {
    std::string args;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {"--headless --scene Probe", 2, "--headless needs --frames N"},
      {"--headless --frames ten", 2, "--frames expects a whole number"},
      {"--bogus", 2, "unknown option \"--bogus\""},
      {"--headless --frames 5 --dt 0", 2, "--dt expects seconds"},
      {"--headless --frames 5 --trace - --trace-fields Nope.x", 2, "unknown class"},
      {"--headless --frames 5 --scene Nowhere", 1, "unknown scene \"Nowhere\""},
      {"--headless --frames 5 --scene Broken", 1,
       "scenes/broken.json: /Car: field \"TraceProbe.speed\""},
      {"--headless --frames 5 --input /nonexistent/in.txt", 1, "cannot read the input file"},
      {"--headless --frames 5 --ads-fail-rate 2", 1, "--ads-fail-rate"},
  };
  for (const Case& c : cases) {
    Result r = racer(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(HeadlessRunner, ListsTheBuildList) {
  Result r = racer("--list-scenes");
  ASSERT_EQ(r.code, 0) << r.output;
  std::istringstream lines(r.output);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(nlohmann::json::parse(first), nlohmann::json::parse(R"({"index":0,"name":"Probe"})"));
  EXPECT_EQ(nlohmann::json::parse(second),
            nlohmann::json::parse(R"({"index":1,"name":"Second","track":1,"mode":"Circuito"})"));
}
