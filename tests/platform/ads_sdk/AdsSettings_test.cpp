/*
 * Checks how AdsSettings takes values from three sources: JSON text, a lookup of environment
 * variables, and single name and value pairs. The JSON and environment readers return a list of
 * problems and the pair setter returns an error string, and in each case empty means accepted. A
 * rejected value is reported by name, and the tests compare fields to see that the earlier value
 * stays. The last two tests use real files, one written to the temp directory and one from the
 * game's content.
 */
#include "platform/ads_sdk/AdsSettings.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

TEST(AdsSettings, ReadsEveryFieldOfTheSettingsFile) {
  AdsSettings s;
  auto problems = s.readJson(
      R"({"loadSeconds": 2.5, "failRate": 0.25, "seed": 42, "rewardType": "gems",
          "rewardAmount": 3})",
      "ads.json");

  EXPECT_TRUE(problems.empty());
  EXPECT_DOUBLE_EQ(s.loadSeconds, 2.5);
  EXPECT_DOUBLE_EQ(s.failRate, 0.25);
  EXPECT_EQ(s.seed, 42u);
  EXPECT_EQ(s.rewardType, "gems");
  EXPECT_DOUBLE_EQ(s.rewardAmount, 3);
}

TEST(AdsSettings, ABadFieldGivesOneLineNamingFileAndFieldAndKeepsItsValue) {
  struct Case {
    const char* json;
    const char* field;
  };
  // The range, type and whole-number rules each get a case: 1.5 is above the top failRate of 1,
  // and 2.5 is no integer seed. The last key is a near miss of loadSeconds, so an unknown key has
  // to be reported, not skipped.
  const Case cases[] = {
      {R"({"failRate": 1.5})", "failRate"},
      {R"({"failRate": "half"})", "failRate"},
      {R"({"loadSeconds": -1})", "loadSeconds"},
      {R"({"seed": -3})", "seed"},
      {R"({"seed": 2.5})", "seed"},
      {R"({"rewardType": 7})", "rewardType"},
      {R"({"rewardType": ""})", "rewardType"},
      {R"({"loadSecs": 1})", "loadSecs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    AdsSettings s;
    const AdsSettings before = s;
    auto problems = s.readJson(c.json, "content/ads.json");
    // Fatal on a mismatch, because the next lines index problems[0].
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("content/ads.json"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.field), std::string::npos) << problems[0];
    EXPECT_EQ(problems[0].find('\n'), std::string::npos);
    EXPECT_DOUBLE_EQ(s.failRate, before.failRate);
    EXPECT_DOUBLE_EQ(s.loadSeconds, before.loadSeconds);
    EXPECT_EQ(s.seed, before.seed);
    EXPECT_EQ(s.rewardType, before.rewardType);
  }
}

TEST(AdsSettings, AFileThatIsNotJsonIsOneLineNamingTheFile) {
  AdsSettings s;
  auto problems = s.readJson("{ loadSeconds: ", "content/ads.json");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("content/ads.json"), std::string::npos);
  EXPECT_DOUBLE_EQ(s.loadSeconds, AdsSettings{}.loadSeconds);
}

TEST(AdsSettings, EnvironmentVariablesSetLoadTimeFailRateAndSeed) {
  std::map<std::string, std::string> env = {
      {"RACER_ADS_LOAD_SECONDS", "0.25"}, {"RACER_ADS_FAIL_RATE", "1"}, {"RACER_ADS_SEED", "9"}};
  // Works like getenv, giving nullptr for an unset variable. It captures env by reference, so
  // reassigning the map below changes what the second read sees.
  auto lookup = [&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  };
  AdsSettings s;
  EXPECT_TRUE(s.readEnvironment(lookup).empty());
  EXPECT_DOUBLE_EQ(s.loadSeconds, 0.25);
  EXPECT_DOUBLE_EQ(s.failRate, 1);
  EXPECT_EQ(s.seed, 9u);

  env = {{"RACER_ADS_FAIL_RATE", "lots"}};
  auto problems = s.readEnvironment(lookup);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("RACER_ADS_FAIL_RATE"), std::string::npos);
  // Still 1 from the first read, not the default: a bad variable leaves the current value alone.
  EXPECT_DOUBLE_EQ(s.failRate, 1);
}

TEST(AdsSettings, SettingByNameChecksTheValue) {
  struct Case {
    const char* name;
    const char* value;
    bool accepted;
  };
  // Both ends of the fail-rate range, 0 and 1, are accepted. "nan" needs its own case because it
  // compares false with both bounds, and "12x" shows that trailing characters spoil a number.
  const Case cases[] = {
      {"load-seconds", "3", true},   {"load-seconds", "-0.5", false}, {"load-seconds", "", false},
      {"fail-rate", "0", true},      {"fail-rate", "1", true},        {"fail-rate", "1.01", false},
      {"fail-rate", "nan", false},   {"seed", "123", true},           {"seed", "12x", false},
      {"reward-type", "gems", true}, {"reward-amount", "2.5", true},  {"volume", "1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    AdsSettings s;
    const std::string error = s.set(c.name, c.value);
    EXPECT_EQ(error.empty(), c.accepted) << error;
    if (!c.accepted) {
      EXPECT_NE(error.find(c.name), std::string::npos);
    }
  }
}

TEST(AdsSettings, LoadTakesTheFileThenTheEnvironment) {
  const auto file = std::filesystem::temp_directory_path() / "racer_ads_settings_test.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before load
  // opens the file.
  std::ofstream(file) << R"({"loadSeconds": 4, "failRate": 0.5})";
  ::setenv("RACER_ADS_FAIL_RATE", "0.75", 1);
  ::unsetenv("RACER_ADS_LOAD_SECONDS");

  const AdsSettings s = AdsSettings::load(file);

  ::unsetenv("RACER_ADS_FAIL_RATE");
  std::filesystem::remove(file);
  EXPECT_DOUBLE_EQ(s.loadSeconds, 4);
  // The file said 0.5 and the variable 0.75, so the later source wins, while loadSeconds keeps the
  // file's 4 because its variable is unset.
  EXPECT_DOUBLE_EQ(s.failRate, 0.75);
}

TEST(AdsSettings, TheGamesOwnSettingsFileIsValid) {
  const auto file = std::filesystem::path(RACER_SOURCE_DIR) / "content" / "ads.json";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  AdsSettings s;
  EXPECT_TRUE(s.readJson(text.str(), file.string()).empty());
}
