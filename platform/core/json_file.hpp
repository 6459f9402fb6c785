#pragma once
// Reading content and settings files as JSON, with one error format for every reader:
// "FILE: cannot read the file" or "FILE: not valid JSON: line L, column C: WHAT". Errors are
// ContentError exceptions, caught at the loader's edge like every other content error.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// Parses `text` as one JSON value; `file` names it in the error. Throws ContentError.
nlohmann::json parseJsonText(std::string_view text, const std::string& file);
// Reads the whole file at `path` and parses it; `shownAs` names it in errors (the path itself
// when empty). Throws ContentError when it cannot be read or is not valid JSON.
nlohmann::json readJsonFile(const std::filesystem::path& path, const std::string& shownAs = {});
// Reads the whole file at `path` as bytes. Throws ContentError "SHOWN: cannot read the file".
std::string readTextFile(const std::filesystem::path& path, const std::string& shownAs = {});
