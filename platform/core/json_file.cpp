#include "platform/core/json_file.hpp"

#include <fstream>
#include <sstream>

#include "platform/core/Assets.hpp"

namespace {

// The line and column of byte `offset` of `text`, both from 1.
std::pair<size_t, size_t> lineAndColumn(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

// nlohmann's message without its "[json.exception.parse_error.101] parse error at line 1,
// column 2: " prefix, which the caller's own position replaces.
std::string shortMessage(const std::string& what) {
  const auto colon = what.find(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

nlohmann::json parseJsonText(std::string_view text, const std::string& file) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // nlohmann counts the byte after the bad token; point at the bad token itself.
    const size_t at = e.byte > 0 ? e.byte - 1 : 0;
    const auto [line, column] = lineAndColumn(text, at);
    throw ContentError(file + ": not valid JSON: line " + std::to_string(line) + ", column " +
                       std::to_string(column) + ": " + shortMessage(e.what()));
  }
}

std::string readTextFile(const std::filesystem::path& path, const std::string& shownAs) {
  const std::string shown = shownAs.empty() ? path.string() : shownAs;
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(shown + ": cannot read the file");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw ContentError(shown + ": cannot read the file");
  return ss.str();
}

nlohmann::json readJsonFile(const std::filesystem::path& path, const std::string& shownAs) {
  const std::string shown = shownAs.empty() ? path.string() : shownAs;
  return parseJsonText(readTextFile(path, shown), shown);
}
