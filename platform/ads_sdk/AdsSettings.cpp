/*
 * Turns text from a JSON file, environment variables or named options into checked settings. One
 * table pairs the option name and JSON field of a setting with an assign function, so set,
 * readJson and readEnvironment apply the same checks. An assign function writes its field only
 * once the value has passed, and returns "" for success, so a rejected value leaves what an
 * earlier source stored. load applies the file before the environment, which is what lets the
 * environment win.
 */
#include "platform/ads_sdk/AdsSettings.hpp"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.hpp"
#include "platform/core/json_file.hpp"
#include "platform/core/log.hpp"

namespace {

// Requiring ptr == end refuses trailing text, so "1.5s" fails instead of reading as 1.5.
// from_chars also accepts "inf" and "nan"; the isfinite test matters because a NaN would slip
// through range checks such as d < 0 || d > 1.
bool parseDouble(std::string_view text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Parsing into an unsigned type refuses a minus sign, and a number too large for 64 bits comes
// back as an error rather than wrapping. "1.5" fails because parsing stops at the point, short of
// the end.
bool parseSeed(std::string_view text, uint64_t& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// One entry per setting: its command-line name, its field in ads.json, and how to check a value.
struct Field {
  std::string_view option;
  const char* json;
  std::string (*assign)(AdsSettings&, std::string_view);
};

std::string assignLoadSeconds(AdsSettings& s, std::string_view v) {
  double d;
  if (!parseDouble(v, d) || d < 0) return "must be a number of seconds >= 0";
  s.loadSeconds = d;
  return "";
}

std::string assignFailRate(AdsSettings& s, std::string_view v) {
  double d;
  if (!parseDouble(v, d) || d < 0 || d > 1) return "must be a number in 0..1";
  s.failRate = d;
  return "";
}

std::string assignSeed(AdsSettings& s, std::string_view v) {
  uint64_t n;
  if (!parseSeed(v, n)) return "must be a whole number >= 0";
  s.seed = n;
  return "";
}

std::string assignRewardType(AdsSettings& s, std::string_view v) {
  if (v.empty()) return "must not be empty";
  s.rewardType = std::string(v);
  return "";
}

std::string assignRewardAmount(AdsSettings& s, std::string_view v) {
  double d;
  if (!parseDouble(v, d)) return "must be a number";
  s.rewardAmount = d;
  return "";
}

// A new row is picked up by set and readJson at once. readJson recognises text settings by
// comparing with assignRewardType, so another text setting needs that test extended too.
constexpr Field Fields[] = {
    {"load-seconds", "loadSeconds", assignLoadSeconds},
    {"fail-rate", "failRate", assignFailRate},
    {"seed", "seed", assignSeed},
    {"reward-type", "rewardType", assignRewardType},
    {"reward-amount", "rewardAmount", assignRewardAmount},
};

// The JSON value as the text that the option parsers read; numbers keep their written form.
std::string jsonText(const nlohmann::json& value) {
  // Dumping a string would keep its JSON quotes, and they would end up in the reward type.
  return value.is_string() ? value.get<std::string>() : value.dump();
}

}  // namespace

std::string AdsSettings::set(std::string_view name, std::string_view value) {
  for (const Field& f : Fields)
    if (f.option == name) {
      std::string problem = f.assign(*this, value);
      if (problem.empty()) return "";
      return "ads setting " + std::string(name) + "='" + std::string(value) + "': " + problem;
    }
  // The names are written out by hand here, so they must be kept in step with the table.
  return "unknown ads setting '" + std::string(name) +
         "' (known: load-seconds, fail-rate, seed, reward-type, reward-amount)";
}

std::vector<std::string> AdsSettings::readJson(const std::string& text,
                                               const std::string& fileName) {
  std::vector<std::string> problems;
  nlohmann::json doc;
  try {
    doc = parseJsonText(text, fileName);
  } catch (const ContentError& e) {
    // Nothing has been assigned at this point, so text that fails to parse changes no setting.
    problems.push_back(e.what());
    return problems;
  }
  if (!doc.is_object()) {
    problems.push_back(fileName + ": expected an object of ads settings");
    return problems;
  }
  for (const auto& [key, value] : doc.items()) {
    const Field* field = nullptr;
    for (const Field& f : Fields)
      if (key == f.json) field = &f;
    if (!field) {
      problems.push_back(fileName + ": unknown field '" + key + "'");
      continue;
    }
    // Text fields want JSON strings and numeric fields JSON numbers, so "failRate": "x" is caught.
    const bool wantsText = field->assign == assignRewardType;
    if (wantsText ? !value.is_string() : !value.is_number()) {
      problems.push_back(fileName + ": field '" + key + "' must be a " +
                         (wantsText ? "string" : "number"));
      continue;
    }
    // A value of the right JSON type can still be refused here: a seed of 2.5 is a number, but its
    // text fails the whole-number parser.
    std::string problem = field->assign(*this, jsonText(value));
    if (!problem.empty()) problems.push_back(fileName + ": field '" + key + "' " + problem);
  }
  return problems;
}

std::vector<std::string> AdsSettings::readEnvironment(
    const std::function<const char*(const char*)>& lookup) {
  static constexpr std::pair<const char*, std::string_view> Variables[] = {
      {"RACER_ADS_LOAD_SECONDS", "load-seconds"},
      {"RACER_ADS_FAIL_RATE", "fail-rate"},
      {"RACER_ADS_SEED", "seed"},
  };
  std::vector<std::string> problems;
  for (const auto& [variable, option] : Variables) {
    const char* value = lookup(variable);
    // Only an unset variable is skipped; one set to empty text goes to the parser and is reported
    // as a bad value.
    if (!value) continue;
    for (const Field& f : Fields)
      if (f.option == option) {
        std::string problem = f.assign(*this, value);
        if (!problem.empty())
          problems.push_back(std::string(variable) + "='" + value + "': " + problem);
      }
  }
  return problems;
}

AdsSettings AdsSettings::load(const std::filesystem::path& file) {
  AdsSettings settings;
  std::vector<std::string> problems;
  try {
    // readJson turns a parse failure into a problem line itself, so a malformed file is still
    // logged below.
    problems = settings.readJson(readTextFile(file), file.string());
  } catch (const ContentError&) {
    // Without a readable settings file the defaults stand.
  }
  for (auto& p : settings.readEnvironment()) problems.push_back(std::move(p));
  for (const auto& p : problems) logError({}, p);
  return settings;
}
