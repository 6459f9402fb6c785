/*
 * Decodes a whole Ogg Vorbis file into memory and throws when its format, length or level is not
 * what the caller expects.
 */
#include "tools/sound/ogg_check.hpp"

#include <stb_vorbis.h>

#include <cstdlib>
#include <stdexcept>

namespace snd {

void checkOgg(const std::string& path, size_t frames, int channels, int rate) {
  int gotChannels = 0, gotRate = 0;
  short* decoded = nullptr;
  const int gotFrames = stb_vorbis_decode_filename(path.c_str(), &gotChannels, &gotRate, &decoded);
  if (gotFrames < 0) throw std::runtime_error(path + ": stb_vorbis cannot read it back");
  // Lossy coding can push a peak above its source level, so a sample at either end of the 16-bit
  // range counts as clipped.
  size_t clipped = 0;
  for (long i = 0; i < static_cast<long>(gotFrames) * gotChannels; ++i)
    if (decoded[i] == 32767 || decoded[i] == -32768) ++clipped;
  // Freed before the checks below, since either of them may throw.
  std::free(decoded);
  if (gotChannels != channels || gotRate != rate || static_cast<size_t>(gotFrames) != frames)
    throw std::runtime_error(path + ": reads back as " + std::to_string(gotFrames) + " frames of " +
                             std::to_string(gotChannels) + " channel(s) at " +
                             std::to_string(gotRate) + " Hz, not " + std::to_string(frames) +
                             " of " + std::to_string(channels) + " at " + std::to_string(rate));
  if (clipped > 0)
    throw std::runtime_error(path + ": " + std::to_string(clipped) +
                             " samples clip once decoded; lower the level");
}

}  // namespace snd
