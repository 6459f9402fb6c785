// Ogg Vorbis through stb_vorbis: one small C file with no dependencies, so the phone build
// carries it as it is.
#include <stb_vorbis.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/decoders.hpp"
#include "platform/core/Assets.hpp"

namespace audio_decoding {

namespace {

// Most 16-bit samples a stream may promise per byte of Ogg data before its length is doubted:
// well above Vorbis's leanest bit rates, far below what a damaged last page can claim.
constexpr size_t MostSamplesPerByte = 32;

std::vector<int16_t> readSamples(stb_vorbis* v, int channels, size_t expectedFrames) {
  std::vector<int16_t> samples;
  samples.reserve(expectedFrames * static_cast<size_t>(channels));
  short buffer[8192];
  for (;;) {
    int frames = stb_vorbis_get_samples_short_interleaved(v, channels, buffer,
                                                          static_cast<int>(std::size(buffer)));
    if (frames <= 0) break;
    samples.insert(samples.end(), buffer, buffer + frames * channels);
  }
  return samples;
}

}  // namespace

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
  const int channels = info.channels;
  const int rate = static_cast<int>(info.sample_rate);
  // 0 when the last page cannot be found; 0xfffffffe when its position overflows 32 bits.
  const size_t frames = stb_vorbis_stream_length_in_samples(v);
  if (frames > 0 && frames * static_cast<size_t>(channels) <= bytes.size() * MostSamplesPerByte) {
    // The last page gives the length, so decoding waits until the samples are wanted.
    stb_vorbis_close(v);
    return AudioClip::deferred(
        name, rate, channels, frames,
        [encoded = std::vector<uint8_t>(bytes.begin(), bytes.end()), channels, frames] {
          int reopenError = 0;
          stb_vorbis* stream = stb_vorbis_open_memory(
              encoded.data(), static_cast<int>(encoded.size()), &reopenError, nullptr);
          // These bytes opened once already; should they not again, the clip plays as silence.
          if (!stream) return std::vector<int16_t>{};
          std::vector<int16_t> samples = readSamples(stream, channels, frames);
          stb_vorbis_close(stream);
          return samples;
        });
  }
  // No length to trust: decode now, and the samples themselves give it.
  std::vector<int16_t> samples = readSamples(v, channels, 0);
  stb_vorbis_close(v);
  if (samples.empty()) throw ContentError(name + ": Ogg Vorbis stream holds no samples");
  return std::make_shared<AudioClip>(name, rate, channels, std::move(samples));
}

}  // namespace audio_decoding
