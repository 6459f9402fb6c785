// Ogg Vorbis through stb_vorbis: one small C file with no dependencies, so the phone build
// carries it as it is.
#include <stb_vorbis.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/decoders.hpp"
#include "platform/core/Assets.hpp"

namespace audio_decoding {

bool looksLikeOgg(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

std::shared_ptr<AudioClip> decodeVorbis(std::span<const uint8_t> bytes, const std::string& name) {
  int error = 0;
  stb_vorbis* v =
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
  if (!v)
    throw ContentError(name + ": not a readable Ogg Vorbis stream (stb_vorbis error " +
                       std::to_string(error) + ")");
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.channels != 1 && info.channels != 2) {
    stb_vorbis_close(v);
    throw ContentError(name + ": unsupported channel count " + std::to_string(info.channels) +
                       " (mono or stereo only)");
  }
  std::vector<int16_t> samples;
  if (unsigned total = stb_vorbis_stream_length_in_samples(v); total > 0)
    samples.reserve(static_cast<size_t>(total) * static_cast<size_t>(info.channels));
  short buffer[8192];
  for (;;) {
    int frames = stb_vorbis_get_samples_short_interleaved(v, info.channels, buffer,
                                                          static_cast<int>(std::size(buffer)));
    if (frames <= 0) break;
    samples.insert(samples.end(), buffer, buffer + frames * info.channels);
  }
  const int rate = static_cast<int>(info.sample_rate);
  stb_vorbis_close(v);
  if (samples.empty()) throw ContentError(name + ": Ogg Vorbis stream holds no samples");
  return std::make_shared<AudioClip>(name, rate, info.channels, std::move(samples));
}

}  // namespace audio_decoding
