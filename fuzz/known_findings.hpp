#pragma once
// Errors of another kind than a reader promises that are known and not yet fixed in the reader.
// A harness lets exactly these pass, so the fuzzers keep looking for the rest; every one has
// its input under fuzz/regressions/. Remove an entry once the reader turns it into its own
// error: the regression input then checks the fix.

#include <exception>
#include <string_view>

// True for an escaping exception listed above.
inline bool isKnownFinding(const std::exception& e) {
  const std::string_view what = e.what();
  // parseJsonText turns only nlohmann's parse errors into a ContentError; a number beyond the
  // range of a double ("1e999") escapes as out_of_range.406.
  return what.starts_with("[json.exception.out_of_range.406]");
}
