// WAV through the engine's own reader, for builds without libsndfile (the browser). It reads
// RIFF WAVE files with integer PCM of 8, 16, 24 or 32 bits or 32-bit floats, plain or in the
// extensible layout, and scales every sample to 16 bits as the libsndfile path does.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/decoders.hpp"
#include "platform/core/Assets.hpp"

namespace audio_decoding {

namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;

uint32_t read32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t read16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// One sample as a float in -1..1 (floats as stored), the scale libsndfile reads with.
float sampleAt(const uint8_t* p, uint16_t format, int bytes) {
  if (format == FormatFloat) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
  }
  switch (bytes) {
    case 1:
      return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned.
    case 2:
      return static_cast<int16_t>(read16(p)) / 32768.0f;
    case 3: {
      const int32_t v =
          static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24));
      return static_cast<float>(v / 2147483648.0);
    }
    default:
      return static_cast<float>(static_cast<int32_t>(read32(p)) / 2147483648.0);
  }
}

}  // namespace

std::shared_ptr<AudioClip> decodeWav(std::span<const uint8_t> bytes, const std::string& name) {
  const auto fail = [&](const std::string& what) {
    return ContentError(name + ": not a sound file this game reads (" + what + ")");
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    throw fail("no RIFF WAVE header");

  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  std::span<const uint8_t> data;
  bool haveFormat = false, haveData = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint8_t* chunk = bytes.data() + at;
    const size_t size = std::min<size_t>(read32(chunk + 4), bytes.size() - at - 8);
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
      format = read16(body);
      channels = read16(body + 2);
      rate = read32(body + 4);
      bits = read16(body + 14);
      // The extensible layout names the real format in the first two bytes of its GUID.
      if (format == FormatExtensible && size >= 26) format = read16(body + 24);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = bytes.subspan(at + 8, size);
      haveData = true;
    }
    at += 8 + size + (size & 1);  // Chunks are padded to an even length.
  }
  if (!haveFormat) throw fail("no format chunk");
  if (!haveData) throw fail("no data chunk");
  const bool pcm = format == FormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  if (!pcm && !(format == FormatFloat && bits == 32))
    throw fail("format " + std::to_string(format) + " with " + std::to_string(bits) +
               " bits per sample");
  if (rate == 0) throw fail("sample rate 0");
  if (channels != 1 && channels != 2)
    throw ContentError(name + ": unsupported channel count " + std::to_string(channels) +
                       " (mono or stereo only)");

  const int sampleBytes = bits / 8;
  const size_t frameBytes = static_cast<size_t>(sampleBytes) * channels;
  const size_t frames = data.size() / frameBytes;
  std::vector<int16_t> samples(frames * channels);
  for (size_t i = 0; i < samples.size(); ++i) {
    const float f = sampleAt(data.data() + i * sampleBytes, format, sampleBytes);
    samples[i] = static_cast<int16_t>(std::clamp(std::lround(f * 32768.0), -32768L, 32767L));
  }
  if (samples.empty()) throw ContentError(name + ": holds no samples");
  return std::make_shared<AudioClip>(name, static_cast<int>(rate), channels, std::move(samples));
}

}  // namespace audio_decoding
