#pragma once
// How the stand-in ad server behaves: how long a load takes, how often loads fail, the seed that
// picks the failing loads, and what a rewarded video pays. Read from content/ads.json, then the
// environment (RACER_ADS_LOAD_SECONDS, RACER_ADS_FAIL_RATE, RACER_ADS_SEED), then settings
// set by name (AdsSdk::configure, for command-line options); each later source overrides the
// earlier ones.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct AdsSettings {
  double loadSeconds = 1.0;          // Unscaled seconds from a load call to its result, >= 0.
  double failRate = 0.0;             // Share of loads that fail, 0..1 (1: every load fails).
  uint64_t seed = 1;                 // Seed of the generator that decides which loads fail.
  std::string rewardType = "coins";  // Reward kind a watched rewarded video pays.
  double rewardAmount = 1.0;         // Reward amount a watched rewarded video pays.

  // Sets the setting named `name` ("load-seconds", "fail-rate", "seed", "reward-type",
  // "reward-amount") from its text `value`. Returns "" when set, otherwise one error line; a bad
  // value leaves the setting unchanged.
  std::string set(std::string_view name, std::string_view value);
  // Reads the JSON object `text` of file `fileName` (fields loadSeconds, failRate, seed,
  // rewardType, rewardAmount). Returns one line per problem, naming the file and the field;
  // fields with problems keep their values.
  std::vector<std::string> readJson(const std::string& text, const std::string& fileName);
  // Reads RACER_ADS_LOAD_SECONDS, RACER_ADS_FAIL_RATE and RACER_ADS_SEED through `lookup`
  // (which returns null for an unset variable). Returns one line per bad value.
  std::vector<std::string> readEnvironment(const std::function<const char*(const char*)>& lookup =
                                               [](const char* n) { return std::getenv(n); });
  // Defaults, then `file` when it exists, then the environment. Problems are logged as errors,
  // one line each, and leave the settings they concern at their earlier values.
  static AdsSettings load(const std::filesystem::path& file);
};
