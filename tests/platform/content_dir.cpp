/*
 * Gives a test its own content root: it points RACER_CONTENT at a fresh folder, fills that folder
 * with text, pictures or copies of the game's content on request, and puts the variable back
 * before deleting the folder.
 */
#include "tests/platform/content_dir.hpp"

#include <cstdlib>
#include <fstream>
#include <random>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

ContentDir::ContentDir() {
  std::random_device seed;
  root_ = std::filesystem::temp_directory_path() /
          ("racer-content-" + std::to_string(seed()) + "-" + std::to_string(seed()));
  std::filesystem::create_directories(root_);
  if (const char* old = std::getenv("RACER_CONTENT")) {
    previous_ = old;
    hadPrevious_ = true;
  }
  setenv("RACER_CONTENT", root_.c_str(), 1);
}

ContentDir::~ContentDir() {
  // An old value that was empty is still put back as empty; hadPrevious_ tells that case from a
  // variable that was not set.
  if (hadPrevious_)
    setenv("RACER_CONTENT", previous_.c_str(), 1);
  else
    unsetenv("RACER_CONTENT");
  // With an error_code remove_all reports failure instead of throwing; an exception leaving a
  // destructor would end the test program.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string ContentDir::write(const std::string& relative, const std::string& text) const {
  const auto p = path(relative);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
  return p.string();
}

void ContentDir::copyFromGame(const std::string& relative) const {
  std::filesystem::create_directories(path(relative));
  std::filesystem::copy(
      std::filesystem::path(RACER_SOURCE_DIR) / "content" / relative, path(relative),
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

std::string ContentDir::writePng(const std::string& relative, int width, int height,
                                 const std::vector<uint8_t>& rgba) const {
  const auto p = path(relative);
  std::filesystem::create_directories(p.parent_path());
  // The last argument is the row stride in bytes: rows are packed, so a picture 16 wide has a
  // stride of 64, and rgba must hold width * height * 4 bytes.
  stbi_write_png(p.c_str(), width, height, 4, rgba.data(), width * 4);
  return p.string();
}
