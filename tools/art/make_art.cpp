// Draws every built-in picture of the game into the given folder.
// Usage: make_art OUTPUT_DIR FONT_TTF
#include <cstdio>
#include <exception>

#include "tools/art/studio.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR FONT_TTF\n", argv[0]);
    return 2;
  }
  try {
    art::Studio studio(argv[1], argv[2]);
    art::makeButtons(studio);
    art::makeHud(studio);
    art::makeScreens(studio);
    art::makeScenery(studio);
    art::makeClassicMenu(studio);
    studio.writeReadme(
        "# Pictures\n\nDrawn by `tools/art` (target `content`); do not edit by hand, change the "
        "recipes and regenerate. All files are 8-bit RGBA PNG with straight alpha.");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_art: %s\n", e.what());
    return 1;
  }
  return 0;
}
