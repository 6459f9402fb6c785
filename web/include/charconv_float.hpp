// Floating-point std::from_chars for standard libraries that only have the integer forms
// (emscripten's libc++ 13). The browser build includes this header before every source file;
// elsewhere the library's own overloads are used and this header adds nothing.
#pragma once

#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace std {

namespace charconv_float {

// Parses the longest number at the start of [first, last) as the C library does, but with
// from_chars' rules: no leading blanks or '+', no hexadecimal form. `parse` is strtof/strtod.
template <class T, class Parse>
from_chars_result fromChars(const char* first, const char* last, T& value, Parse parse) {
  const std::string text(first, last);  // strto* needs a terminated string.
  const char* s = text.c_str();
  const bool negative = *s == '-';
  const char* digits = s + (negative ? 1 : 0);
  const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  if (*s == ' ' || *s == '\t' || *s == '\n' || *s == '+' || hex || text.empty())
    return {first, errc::invalid_argument};
  char* end = nullptr;
  errno = 0;
  const T parsed = parse(s, &end);
  if (end == s) return {first, errc::invalid_argument};
  const char* ptr = first + (end - s);
  if (errno == ERANGE) return {ptr, errc::result_out_of_range};
  value = parsed;
  return {ptr, errc{}};
}

}  // namespace charconv_float

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return charconv_float::fromChars(first, last, value,
                                   [](const char* s, char** e) { return std::strtof(s, e); });
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return charconv_float::fromChars(first, last, value,
                                   [](const char* s, char** e) { return std::strtod(s, e); });
}

}  // namespace std

#endif
