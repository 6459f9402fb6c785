/*
 * Writes a 44-byte RIFF header and then the samples, little-endian, in one pass; the sizes come
 * first, so they are worked out from the sample count before any data goes out.
 */
#include "tools/sound/wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace snd {

namespace {
void put16(std::ofstream& out, uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  out.write(b, 2);
}
void put32(std::ofstream& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xffff));
  put16(out, static_cast<uint16_t>(v >> 16));
}
}  // namespace

void writeWav(const std::string& path, const std::vector<float>& samples, int channels, int rate) {
  std::ofstream out(path, std::ios::binary);
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // Bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the head of the data chunk,
  // then the data.
  put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, static_cast<uint16_t>(channels));
  put32(out, static_cast<uint32_t>(rate));
  put32(out, static_cast<uint32_t>(rate * channels * 2));
  put16(out, static_cast<uint16_t>(channels * 2));
  put16(out, 16);
  out.write("data", 4);
  put32(out, dataBytes);
  for (float s : samples) {
    // Scaling by 32767 keeps both ends in range: 1 becomes 32767 and -1 becomes -32767.
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  if (!out) throw std::runtime_error(path + ": cannot write the WAV file");
}

}  // namespace snd
