/*
 * Saves pictures as PNG files and remembers each one, so that writeReadme can list them in a
 * Markdown table; call it after the last save.
 */
#include "tools/art/studio.hpp"

#include <fstream>
#include <stdexcept>

namespace art {

Studio::Studio(std::string outDir, const std::string& fontPath)
    : outDir_(std::move(outDir)), font_(fontPath) {}

void Studio::save(const Image& img, const std::string& name, const std::string& use) {
  const std::string file = name + ".png";
  img.savePng(outDir_ + "/" + file);
  entries_.push_back({file, img.width(), img.height(), use});
}

void Studio::writeReadme(const std::string& intro) const {
  const std::string path = outDir_ + "/README.md";
  std::ofstream out(path);
  out << intro << "\n\n| File | Size | Use |\n|---|---|---|\n";
  for (const Entry& e : entries_) {
    out << "| `" << e.file << "` | " << e.width << "x" << e.height << " | " << e.use << " |\n";
  }
  // A failed open leaves the stream failed through the writes above, so one test here covers it.
  if (!out) throw std::runtime_error(path + ": cannot write the picture list");
}

}  // namespace art
