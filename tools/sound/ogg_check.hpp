// Reads back a written Ogg Vorbis file the way the game does.
#pragma once

#include <cstddef>
#include <string>

namespace snd {

// Decodes `path` with stb_vorbis and throws std::runtime_error naming the file unless it holds
// exactly `frames` frames of `channels` channels at `rate` Hz without a clipped sample.
void checkOgg(const std::string& path, size_t frames, int channels, int rate);

}  // namespace snd
