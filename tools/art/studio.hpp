// What every picture recipe shares: the output folder, the lettering font and the list of files
// written, which becomes the folder's README.
#pragma once

#include <string>
#include <vector>

#include "tools/art/canvas.hpp"
#include "tools/art/font.hpp"

namespace art {

class Studio {
 public:
  Studio(std::string outDir, const std::string& fontPath);
  const Font& font() const { return font_; }
  // Writes outDir/name.png and records its size and use for the README.
  void save(const Image& img, const std::string& name, const std::string& use);
  // Writes outDir/README.md listing every picture saved so far.
  void writeReadme(const std::string& intro) const;

 private:
  struct Entry {
    std::string file;
    int width, height;
    std::string use;
  };
  std::string outDir_;
  Font font_;
  std::vector<Entry> entries_;
};

// The recipes, one per group of pictures.
void makeButtons(Studio& studio);
void makeHud(Studio& studio);
void makeScreens(Studio& studio);
void makeScenery(Studio& studio);
void makeClassicMenu(Studio& studio);

}  // namespace art
