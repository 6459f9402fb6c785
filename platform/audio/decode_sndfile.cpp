// WAV (and the other formats libsndfile knows) through libsndfile, read from memory.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/decoders.hpp"
#include "platform/core/Assets.hpp"

namespace audio_decoding {

namespace {

// A read-only file in memory, as libsndfile's virtual input sees it.
struct MemoryFile {
  std::span<const uint8_t> bytes;
  sf_count_t at = 0;
};

sf_count_t length(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}
sf_count_t seek(sf_count_t offset, int whence, void* user) {
  auto& f = *static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(f.bytes.size());
  sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f.at + offset : size + offset;
  f.at = std::clamp<sf_count_t>(to, 0, size);
  return f.at;
}
sf_count_t read(void* out, sf_count_t count, void* user) {
  auto& f = *static_cast<MemoryFile*>(user);
  const sf_count_t n =
      std::clamp<sf_count_t>(static_cast<sf_count_t>(f.bytes.size()) - f.at, 0, count);
  std::memcpy(out, f.bytes.data() + f.at, static_cast<size_t>(n));
  f.at += n;
  return n;
}
sf_count_t write(const void*, sf_count_t, void*) {
  return 0;
}
sf_count_t tell(void* user) {
  return static_cast<MemoryFile*>(user)->at;
}

// The open file's samples, read as floats in -1..1 whatever the file holds, then scaled to
// 16 bits: exact for 8- and 16-bit files, the top bits of deeper ones, float files louder than
// full scale clipped.
std::vector<int16_t> readSamples(SNDFILE* sf, const SF_INFO& info) {
  const size_t channels = static_cast<size_t>(info.channels);
  std::vector<float> floats(static_cast<size_t>(std::max<sf_count_t>(info.frames, 0)) * channels);
  const sf_count_t got = sf_readf_float(sf, floats.data(), info.frames);
  std::vector<int16_t> samples(static_cast<size_t>(std::max<sf_count_t>(got, 0)) * channels);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] =
        static_cast<int16_t>(std::clamp(std::lround(floats[i] * 32768.0), -32768L, 32767L));
  return samples;
}

}  // namespace

std::shared_ptr<AudioClip> decodeWithSndfile(std::span<const uint8_t> bytes,
                                             const std::string& name) {
  SF_VIRTUAL_IO io{length, seek, read, write, tell};
  MemoryFile file{bytes};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!sf)
    throw ContentError(name + ": not a sound file this game reads (" + sf_strerror(nullptr) + ")");
  sf_close(sf);
  if (info.channels != 1 && info.channels != 2)
    throw ContentError(name + ": unsupported channel count " + std::to_string(info.channels) +
                       " (mono or stereo only)");
  if (info.frames <= 0) throw ContentError(name + ": holds no samples");
  // The header gives the length, so reading the samples waits until they are wanted.
  return AudioClip::deferred(name, info.samplerate, info.channels, static_cast<size_t>(info.frames),
                             [encoded = std::vector<uint8_t>(bytes.begin(), bytes.end())] {
                               SF_VIRTUAL_IO again{length, seek, read, write, tell};
                               MemoryFile from{encoded};
                               SF_INFO reopened{};
                               SNDFILE* stream =
                                   sf_open_virtual(&again, SFM_READ, &reopened, &from);
                               // These bytes opened once already; should they not again, the clip
                               // plays as silence.
                               if (!stream) return std::vector<int16_t>{};
                               std::vector<int16_t> samples = readSamples(stream, reopened);
                               sf_close(stream);
                               return samples;
                             });
}

}  // namespace audio_decoding
