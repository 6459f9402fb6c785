#pragma once
// A throw-away content root for tests that read asset files: made empty under the system's
// temporary folder, named by RACER_CONTENT while it exists, removed afterwards.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class ContentDir {
 public:
  ContentDir();
  ~ContentDir();
  ContentDir(const ContentDir&) = delete;
  ContentDir& operator=(const ContentDir&) = delete;

  // Full path of `relative` under the root.
  std::filesystem::path path(const std::string& relative) const { return root_ / relative; }
  // Writes `text` to `relative`, making folders as needed; returns the full path.
  std::string write(const std::string& relative, const std::string& text) const;
  // Writes a width x height RGBA picture (top row first) as PNG; returns the full path.
  std::string writePng(const std::string& relative, int width, int height,
                       const std::vector<uint8_t>& rgba) const;
  // Copies the folder `relative` of the game's own content (content/materials) into the root.
  void copyFromGame(const std::string& relative) const;

 private:
  std::filesystem::path root_;
  std::string previous_;
  bool hadPrevious_ = false;
};
