// 16-bit PCM WAV output.
#pragma once

#include <string>
#include <vector>

namespace snd {

// Writes samples (interleaved when channels is 2; each in -1..1, clamped) as 16-bit PCM.
// Throws std::runtime_error naming the file when it cannot be written.
void writeWav(const std::string& path, const std::vector<float>& samples, int channels, int rate);

}  // namespace snd
