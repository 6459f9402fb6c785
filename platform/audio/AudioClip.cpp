#include "platform/audio/AudioClip.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/core/Assets.hpp"

namespace {

// Highest rate we accept; above it a header is more likely corrupt than real.
constexpr uint32_t MaxSampleRate = 384000;
constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatExtensible = 0xFFFE;

uint16_t readU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
bool isTag(const uint8_t* p, const char* tag) {
  return std::memcmp(p, tag, 4) == 0;
}

[[noreturn]] void fail(const std::string& name, const std::string& what) {
  throw ContentError(name + ": " + what);
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

Format readFormat(std::span<const uint8_t> chunk, const std::string& name) {
  if (chunk.size() < 16)
    fail(name, "fmt chunk is too short (" + std::to_string(chunk.size()) + " bytes)");
  const uint8_t* p = chunk.data();
  Format f{readU16(p), readU16(p + 2), readU32(p + 4), readU16(p + 12), readU16(p + 14)};
  if (f.tag == FormatExtensible) {
    // The real format code is the first two bytes of the sub-format GUID.
    if (chunk.size() < 40) fail(name, "extensible fmt chunk is too short");
    uint16_t sub = readU16(p + 24);
    if (sub != FormatPcm)
      fail(name, "unsupported extensible sub-format " + std::to_string(sub) + " (PCM only)");
    f.tag = FormatPcm;
  }
  if (f.tag != FormatPcm) fail(name, "unsupported format " + std::to_string(f.tag) + " (PCM only)");
  if (f.channels != 1 && f.channels != 2)
    fail(name,
         "unsupported channel count " + std::to_string(f.channels) + " (mono or stereo only)");
  if (f.bits != 8 && f.bits != 16)
    fail(name, "unsupported sample size of " + std::to_string(f.bits) + " bits (8 or 16 only)");
  if (f.sampleRate == 0 || f.sampleRate > MaxSampleRate)
    fail(name, "unsupported sample rate " + std::to_string(f.sampleRate) + " Hz");
  if (f.blockAlign != f.channels * f.bits / 8)
    fail(name, "block size " + std::to_string(f.blockAlign) + " does not fit " +
                   std::to_string(f.channels) + " channel(s) of " + std::to_string(f.bits) +
                   " bits");
  return f;
}

const bool loaderRegistered = [] {
  Assets::registerLoader<AudioClip>([](Assets& assets, const std::string& name) {
    // A bare name goes through its full name, so both spellings share one decoded clip.
    if (!std::filesystem::path(name).has_extension())
      return assets.get<AudioClip>("sounds/" + name + ".wav");
    return AudioClip::load(Assets::pathOf(name));
  });
  return true;
}();

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      samples_(std::move(samples)) {
  static std::atomic<uint64_t> nextId{1};
  id_ = nextId++;
  if (channels_ != 1 && channels_ != 2)
    throw std::invalid_argument(name_ + ": a clip has 1 or 2 channels, not " +
                                std::to_string(channels_));
  if (sampleRate_ <= 0) throw std::invalid_argument(name_ + ": sample rate must be positive");
  if (samples_.size() % static_cast<size_t>(channels_) != 0)
    throw std::invalid_argument(name_ + ": sample count is not a whole number of frames");
}

std::shared_ptr<AudioClip> AudioClip::load(const std::filesystem::path& path) {
  const std::string name = path.string();
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) fail(name, std::string("cannot open (") + std::strerror(errno) + ")");
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) fail(name, "read error");
  return decodeWav(bytes, name);
}

std::shared_ptr<AudioClip> AudioClip::decodeWav(std::span<const uint8_t> bytes,
                                                const std::string& name) {
  if (bytes.size() < 12 || !isTag(bytes.data(), "RIFF") || !isTag(bytes.data() + 8, "WAVE"))
    fail(name, "not a RIFF/WAVE file");

  std::optional<Format> format;
  std::optional<std::span<const uint8_t>> data;
  // Chunks follow the 12-byte header, each padded to an even length; unknown ones are skipped.
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint8_t* header = bytes.data() + at;
    uint32_t size = readU32(header + 4);
    std::string tag(reinterpret_cast<const char*>(header), 4);
    at += 8;
    if (size > bytes.size() - at)
      fail(name, "chunk '" + tag + "' claims " + std::to_string(size) + " bytes but only " +
                     std::to_string(bytes.size() - at) + " follow");
    std::span<const uint8_t> body = bytes.subspan(at, size);
    if (tag == "fmt " && !format) format = readFormat(body, name);
    if (tag == "data" && !data) data = body;
    at += size + (size & 1);
  }
  if (!format) fail(name, "no fmt chunk");
  if (!data) fail(name, "no data chunk");
  if (data->size() % format->blockAlign != 0)
    fail(name, "data size " + std::to_string(data->size()) + " is not a whole number of " +
                   std::to_string(format->blockAlign) + "-byte frames");
  if (data->empty()) fail(name, "data chunk holds no samples");

  std::vector<int16_t> samples(data->size() / (format->bits / 8));
  const uint8_t* p = data->data();
  if (format->bits == 16) {
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<int16_t>(readU16(p + 2 * i));
  } else {
    // 8-bit WAV samples are unsigned with 128 as silence.
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<int16_t>((p[i] - 128) * 256);
  }
  return std::make_shared<AudioClip>(name, static_cast<int>(format->sampleRate), format->channels,
                                     std::move(samples));
}
