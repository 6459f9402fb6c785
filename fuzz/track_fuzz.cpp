// Track descriptions (content/tracks/NAME.json): any text is either read or refused with one
// ContentError.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/core/Assets.hpp"
#include "scenery/TrackLayout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // A reader answers bad input with a ContentError; anything else escapes, as it would escape
  // to the game's frame loop: a crash.
  try {
    TrackDescription::parse(text, "tracks/fuzz.json");
  } catch (const ContentError& e) {
    // RACER_FUZZ_SHOW=1 says why each input was refused, to check that a seed gets far.
    if (std::getenv("RACER_FUZZ_SHOW")) std::fprintf(stderr, "refused: %s\n", e.what());
  }
  return 0;
}
