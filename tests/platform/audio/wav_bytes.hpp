#pragma once
// WAV files built byte by byte for the decoder tests, and the table of every layout the game
// accepts with the samples it must decode to.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace wav_bytes {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
  put16(b, static_cast<uint16_t>(v));
  put16(b, static_cast<uint16_t>(v >> 16));
}
inline void putTag(Bytes& b, const char* tag) {
  b.insert(b.end(), tag, tag + 4);
}

// One chunk: tag, declared size (the body's own size unless told), body, pad byte when odd.
inline void putChunk(Bytes& b, const char* tag, const Bytes& body, int64_t declaredSize = -1) {
  putTag(b, tag);
  put32(b, static_cast<uint32_t>(declaredSize < 0 ? body.size() : declaredSize));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2 == 1) b.push_back(0);
}

struct Fmt {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  int blockAlign = -1;     // -1: channels × bits / 8.
  uint16_t subFormat = 0;  // Non-zero: write an extensible header with this sub-format.
};

inline Bytes fmtBody(const Fmt& f) {
  Bytes b;
  uint16_t align = static_cast<uint16_t>(f.blockAlign < 0 ? f.channels * f.bits / 8 : f.blockAlign);
  put16(b, f.subFormat ? 0xFFFE : f.tag);
  put16(b, f.channels);
  put32(b, f.rate);
  put32(b, f.rate * align);
  put16(b, align);
  put16(b, f.bits);
  if (f.subFormat) {
    put16(b, 22);  // Size of the extension.
    put16(b, f.bits);
    put32(b, f.channels == 2 ? 3 : 4);  // Speaker mask.
    put16(b, f.subFormat);
    const uint8_t guidTail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    b.insert(b.end(), guidTail, guidTail + 14);
  }
  return b;
}

// A RIFF/WAVE file holding the chunks in `body`.
inline Bytes riff(const Bytes& body) {
  Bytes b{'R', 'I', 'F', 'F'};
  put32(b, static_cast<uint32_t>(4 + body.size()));
  putTag(b, "WAVE");
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

inline Bytes wav(const Fmt& f, const Bytes& data) {
  Bytes chunks;
  putChunk(chunks, "fmt ", fmtBody(f));
  putChunk(chunks, "data", data);
  return riff(chunks);
}

inline Bytes samples16(std::initializer_list<int16_t> s) {
  Bytes b;
  for (int16_t v : s) put16(b, static_cast<uint16_t>(v));
  return b;
}

// One accepted layout: the file and what it decodes to.
struct LayoutCase {
  const char* what;
  Bytes file;
  int rate, channels;
  std::vector<int16_t> samples;
};

// Every layout the game reads, with its expected samples.
inline std::vector<LayoutCase> acceptedLayouts() {
  Bytes withExtraChunks;
  putChunk(withExtraChunks, "LIST", Bytes{'a', 'b', 'c'});  // Odd size: a pad byte follows.
  putChunk(withExtraChunks, "fmt ", fmtBody({.rate = 8000}));
  putChunk(withExtraChunks, "data", samples16({7, -7}));
  Bytes truncatedData;
  putChunk(truncatedData, "fmt ", fmtBody({}));
  putChunk(truncatedData, "data", samples16({1, 2}), 400);
  Bytes floats;
  for (float f : {0.5f, -1.0f, 2.0f}) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put32(floats, bits);
  }

  return {
      {"16-bit mono",
       wav({.rate = 22050}, samples16({0, 1000, -32768, 32767})),
       22050,
       1,
       {0, 1000, -32768, 32767}},
      {"16-bit stereo, left first",
       wav({.channels = 2, .rate = 48000}, samples16({1, -1, 2, -2})),
       48000,
       2,
       {1, -1, 2, -2}},
      {"8-bit mono, 128 is silence",
       wav({.rate = 11025, .bits = 8}, Bytes{0, 128, 255, 129}),
       11025,
       1,
       {-32768, 0, 32512, 256}},
      {"extensible PCM stereo",
       wav({.channels = 2, .rate = 44100, .subFormat = 1}, samples16({5, 6})),
       44100,
       2,
       {5, 6}},
      {"unknown chunks skipped", riff(withExtraChunks), 8000, 1, {7, -7}},
      {"24-bit keeps its top 16 bits",
       wav({.bits = 24}, Bytes{0x00, 0x34, 0x12, 0x00, 0x00, 0x80}),
       22050,
       1,
       {0x1234, -32768}},
      {"32-bit float, louder than full scale clipped",
       wav({.tag = 3, .bits = 32}, floats),
       22050,
       1,
       {16384, -32768, 32767}},
      {"a data chunk cut short reads what is there", riff(truncatedData), 22050, 1, {1, 2}},
      {"a partial last frame is left out",
       wav({.channels = 2}, samples16({1, 2, 3})),
       22050,
       2,
       {1, 2}},
  };
}

}  // namespace wav_bytes
