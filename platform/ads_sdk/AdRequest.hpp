#pragma once
// What the game tells the ad server about a request: test devices, keywords, the audience's
// gender and birth date, whether the app is directed at children, and extra key-value pairs.
// Built with AdRequest::Builder; an ad's load call takes it by value and keeps it.

#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class Gender { Unknown, Male, Female };

// A calendar date.
struct BirthDate {
  int year = 0;   // Four-digit year.
  int month = 0;  // 1..12.
  int day = 0;    // 1..31, within the month's length.
  constexpr bool operator==(const BirthDate&) const = default;
};

class AdRequest {
 public:
  // The test-device id that stands for any emulator or simulator.
  static constexpr const char* TestDeviceSimulator = "SIMULATOR";

  // Collects the options of a request; build() makes the request.
  class Builder;

  // Test device ids in the order added.
  const std::vector<std::string>& testDevices() const { return testDevices_; }
  // Keywords in the order added.
  const std::vector<std::string>& keywords() const { return keywords_; }
  // The gender, if one was set.
  std::optional<Gender> gender() const { return gender_; }
  // The birth date, if one was set.
  std::optional<BirthDate> birthday() const { return birthday_; }
  // The child-directed tag, if one was set.
  std::optional<bool> childDirected() const { return childDirected_; }
  // Extra pairs in the order their keys were first added.
  const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }
  // The value of extra `key`, if present.
  std::optional<std::string> extra(const std::string& key) const;
  // True when no option was set (the request the banner and interstitials use).
  bool empty() const;
  // One line listing every option that was set, for logs; "empty request" when none was.
  std::string describe() const;

 private:
  std::vector<std::string> testDevices_;
  std::vector<std::string> keywords_;
  std::optional<Gender> gender_;
  std::optional<BirthDate> birthday_;
  std::optional<bool> childDirected_;
  std::vector<std::pair<std::string, std::string>> extras_;
};

class AdRequest::Builder {
 public:
  // Adds a device that must get test ads; kept in the order added.
  Builder& addTestDevice(std::string deviceId);
  // Adds a targeting keyword; kept in the order added.
  Builder& addKeyword(std::string keyword);
  // Sets the audience's gender.
  Builder& setGender(Gender gender);
  // Sets the audience's birth date; throws std::invalid_argument naming the bad part when the
  // date does not exist (month 13, 30 February).
  Builder& setBirthday(int year, int month, int day);
  // Tags the request as directed at children (true) or not (false).
  Builder& tagForChildDirectedTreatment(bool childDirected);
  // Adds an extra pair; a key added again replaces its value and keeps its first position.
  Builder& addExtra(std::string key, std::string value);
  // The request with every option given so far; the builder may go on being used.
  AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

// "unknown", "male" or "female".
const char* genderName(Gender gender);
