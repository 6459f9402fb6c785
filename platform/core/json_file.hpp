#pragma once
// Reading content and settings files, bounded, and parsing them as JSON, with one error format
// for every reader: "FILE: cannot read the file", "FILE: not valid JSON: line L, column C:
// WHAT". Only regular files are read (links are followed; FIFOs, devices and folders are
// refused without being opened for reading), and only up to MaxContentFileBytes. Errors are
// ContentError exceptions, caught at the loader's edge like every other content error.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// Largest content or settings file read: 16 MiB.
constexpr size_t MaxContentFileBytes = size_t{16} << 20;
// Deepest nesting of arrays and objects a JSON text may have by default.
constexpr int MaxJsonDepth = 64;

// Parses `text` as one JSON value nested at most `maxDepth` arrays and objects deep; `file`
// names it in the error. Throws ContentError.
nlohmann::json parseJsonText(std::string_view text, const std::string& file,
                             int maxDepth = MaxJsonDepth);
// Reads the file at `path` (readTextFile) and parses it (parseJsonText); `shownAs` names it in
// errors (the path itself when empty).
nlohmann::json readJsonFile(const std::filesystem::path& path, const std::string& shownAs = {},
                            int maxDepth = MaxJsonDepth);
// Reads the whole regular file at `path` as bytes, at most `maxBytes` of them. Throws
// ContentError "SHOWN: cannot read the file" when it is missing or unreadable, "SHOWN: cannot
// read the file: not a regular file (...)" for a FIFO, device or folder, and "SHOWN: the file
// is larger than N MiB" beyond the limit.
std::string readTextFile(const std::filesystem::path& path, const std::string& shownAs = {},
                         size_t maxBytes = MaxContentFileBytes);
