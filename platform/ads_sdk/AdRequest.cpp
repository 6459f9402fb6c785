/*
 * Builds an ad request option by option and reads it back. Each Builder setter changes the one
 * request it holds and returns the builder, so calls chain. Repeatable options append to lists,
 * while the single ones are optionals, which tell "never set" apart from any value set. Both
 * empty() and describe() rely on that difference.
 */
#include "platform/ads_sdk/AdRequest.hpp"

#include <cstdio>
#include <stdexcept>

namespace {

// Century years need a multiple of 400: 2024 and 2000 are leap years, 1900 is not.
bool isLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// `month` must already be 1..12, because it indexes the table; setBirthday checks it first.
int daysInMonth(int year, int month) {
  static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : Days[month - 1];
}

}  // namespace

AdRequest::Builder& AdRequest::Builder::addTestDevice(std::string deviceId) {
  request_.testDevices_.push_back(std::move(deviceId));
  return *this;
}

AdRequest::Builder& AdRequest::Builder::addKeyword(std::string keyword) {
  request_.keywords_.push_back(std::move(keyword));
  return *this;
}

AdRequest::Builder& AdRequest::Builder::setGender(Gender gender) {
  request_.gender_ = gender;
  return *this;
}

AdRequest::Builder& AdRequest::Builder::setBirthday(int year, int month, int day) {
  if (month < 1 || month > 12)
    throw std::invalid_argument("ad request birthday: month " + std::to_string(month) +
                                " is not in 1..12");
  if (day < 1 || day > daysInMonth(year, month))
    throw std::invalid_argument("ad request birthday: day " + std::to_string(day) +
                                " does not exist in month " + std::to_string(month) + " of " +
                                std::to_string(year));
  // Reached only when both checks pass, so a rejected date leaves an earlier birthday in place.
  request_.birthday_ = BirthDate{year, month, day};
  return *this;
}

AdRequest::Builder& AdRequest::Builder::tagForChildDirectedTreatment(bool childDirected) {
  request_.childDirected_ = childDirected;
  return *this;
}

AdRequest::Builder& AdRequest::Builder::addExtra(std::string key, std::string value) {
  for (auto& [k, v] : request_.extras_)
    if (k == key) {
      // Overwriting in place keeps the pair's position and keeps keys unique, so extra() can stop
      // at its first match.
      v = std::move(value);
      return *this;
    }
  request_.extras_.emplace_back(std::move(key), std::move(value));
  return *this;
}

std::optional<std::string> AdRequest::extra(const std::string& key) const {
  for (const auto& [k, v] : extras_)
    if (k == key) return v;
  return std::nullopt;
}

bool AdRequest::empty() const {
  // Tests presence, not value: Gender::Unknown or a child-directed tag of false still makes the
  // request non-empty.
  return testDevices_.empty() && keywords_.empty() && !gender_ && !birthday_ && !childDirected_ &&
         extras_.empty();
}

std::string AdRequest::describe() const {
  if (empty()) return "empty request";
  std::string out;
  // Separates options without a leading "; ": keywords a and b plus a gender give "keywords: a, b;
  // gender: male".
  auto part = [&out](const std::string& text) {
    if (!out.empty()) out += "; ";
    out += text;
  };
  auto list = [](const std::vector<std::string>& items) {
    std::string joined;
    for (const auto& item : items) joined += (joined.empty() ? "" : ", ") + item;
    return joined;
  };
  if (!testDevices_.empty()) part("test devices: " + list(testDevices_));
  if (!keywords_.empty()) part("keywords: " + list(keywords_));
  if (gender_) part(std::string("gender: ") + genderName(*gender_));
  if (birthday_) {
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", birthday_->year, birthday_->month,
                  birthday_->day);
    part(std::string("birthday: ") + date);
  }
  // The first test asks whether the tag was set, the second which way, so false prints "no".
  if (childDirected_) part(std::string("child-directed: ") + (*childDirected_ ? "yes" : "no"));
  if (!extras_.empty()) {
    std::string pairs;
    for (const auto& [k, v] : extras_) pairs += (pairs.empty() ? "" : ", ") + k + "=" + v;
    part("extras: " + pairs);
  }
  return out;
}

const char* genderName(Gender gender) {
  switch (gender) {
    case Gender::Male:
      return "male";
    case Gender::Female:
      return "female";
    case Gender::Unknown:
      break;
  }
  return "unknown";
}
