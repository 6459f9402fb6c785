#pragma once
// Errors of another kind than a reader promises that are known and not yet fixed in the reader.
// A harness lets exactly these pass, so the fuzzers keep looking for the rest; each has its
// input under fuzz/regressions/. Remove an entry once the readers turn it into their own
// error: the regression inputs then check the fix.

#include <exception>
#include <string_view>

// True for an escaping exception listed below.
inline bool isKnownFinding(const std::exception& e) {
  const std::string_view what = e.what();
  // nlohmann's own exceptions escape the readers instead of a ContentError naming the file:
  // - out_of_range.406 from parseJsonText, which converts only parse errors, for a number
  //   beyond the range of a double ("1e999");
  // - type_error.302 from SceneLoader reading an object's "name" with value() before it checks
  //   that the name is a text ({"objects": [{"name": [1]}]}).
  return what.starts_with("[json.exception.out_of_range.406]") ||
         what.starts_with("[json.exception.type_error.302]");
}
