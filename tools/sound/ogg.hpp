// Ogg Vorbis output, for the long sounds (the music) that would be megabytes as PCM.
#pragma once

#include <string>
#include <vector>

namespace snd {

// Encodes samples (interleaved when channels is 2; each in -1..1, clamped) as Ogg Vorbis at
// `quality` (libvorbis's -0.1..1 scale; 0.4 is about 128 kbit/s stereo). Throws
// std::runtime_error naming the file when it cannot be encoded or written.
void writeOgg(const std::string& path, const std::vector<float>& samples, int channels, int rate,
              float quality);

}  // namespace snd
