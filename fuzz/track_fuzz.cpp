// Track descriptions (content/tracks/NAME.json): any text is either read or refused with one
// ContentError.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "fuzz/known_findings.hpp"
#include "platform/core/Assets.hpp"
#include "scenery/TrackLayout.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    TrackDescription::parse(text, "tracks/fuzz.json");
  } catch (const ContentError& e) {
    // RACER_FUZZ_SHOW=1 says why each input was refused, to check that a seed gets far.
    if (std::getenv("RACER_FUZZ_SHOW")) std::fprintf(stderr, "refused: %s\n", e.what());
  } catch (const std::exception& e) {
    // Anything else escapes to the frame loop in the game: a crash, unless already known.
    if (!isKnownFinding(e)) throw;
  }
  return 0;
}
