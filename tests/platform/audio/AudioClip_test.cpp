#include "platform/audio/AudioClip.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
  put16(b, static_cast<uint16_t>(v));
  put16(b, static_cast<uint16_t>(v >> 16));
}
void putTag(Bytes& b, const char* tag) {
  b.insert(b.end(), tag, tag + 4);
}

// One chunk: tag, declared size (the body's own size unless told), body, pad byte when odd.
void putChunk(Bytes& b, const char* tag, const Bytes& body, int64_t declaredSize = -1) {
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

Bytes fmtBody(const Fmt& f) {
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
Bytes riff(const Bytes& body) {
  Bytes b{'R', 'I', 'F', 'F'};
  put32(b, static_cast<uint32_t>(4 + body.size()));
  putTag(b, "WAVE");
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

Bytes wav(const Fmt& f, const Bytes& data) {
  Bytes chunks;
  putChunk(chunks, "fmt ", fmtBody(f));
  putChunk(chunks, "data", data);
  return riff(chunks);
}

Bytes samples16(std::initializer_list<int16_t> s) {
  Bytes b;
  for (int16_t v : s) put16(b, static_cast<uint16_t>(v));
  return b;
}

std::filesystem::path writeTemp(const std::string& stem, const Bytes& bytes) {
  auto path = std::filesystem::path(testing::TempDir()) /
              ("racer_clip_" + std::to_string(getpid()) + "_" + stem + ".wav");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace

TEST(WavLoading, DecodesEveryAcceptedLayout) {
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

  struct Case {
    const char* what;
    Bytes file;
    int rate, channels;
    std::vector<int16_t> samples;
  } cases[] = {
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
  for (const Case& c : cases) {
    auto clip = AudioClip::decode(c.file, c.what);
    EXPECT_EQ(clip->sampleRate(), c.rate) << c.what;
    EXPECT_EQ(clip->channels(), c.channels) << c.what;
    EXPECT_EQ(clip->samples(), c.samples) << c.what;
    EXPECT_DOUBLE_EQ(clip->duration(), static_cast<double>(c.samples.size() / c.channels) / c.rate)
        << c.what;
  }
}

TEST(WavLoading, BadFilesGiveOneLineNamingTheFileAndTheFault) {
  Bytes noFmt, noData;
  putChunk(noFmt, "data", samples16({1, 2}));
  putChunk(noData, "fmt ", fmtBody({}));

  struct Case {
    const char* stem;
    Bytes file;
    std::string fault;  // What the line says after the path.
  } cases[] = {
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'},
       "not a sound file this game reads (Format not recognised.)"},
      {"avi", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '},
       "not a sound file this game reads (Format not recognised.)"},
      {"short", Bytes{'R', 'I', 'F', 'F'},
       "not a sound file this game reads (Format not recognised.)"},
      {"zero", Bytes{}, "the file is empty"},
      {"surround", wav({.channels = 6}, samples16({0, 0, 0, 0, 0, 0})),
       "unsupported channel count 6 (mono or stereo only)"},
      {"rate0", wav({.rate = 0}, samples16({0})), "not a sound file this game reads"},
      {"shortfmt",
       [] {
         Bytes chunks;
         putChunk(chunks, "fmt ", Bytes(10, 0));
         return riff(chunks);
       }(),
       "not a sound file this game reads (Error in WAV/W64/RF64 file. Short 'fmt ' chunk.)"},
      {"nofmt", riff(noFmt), "not a sound file this game reads"},
      {"nodata", riff(noData),
       "not a sound file this game reads (Error in WAV file. No 'data' chunk marker.)"},
      {"empty", wav({}, Bytes{}), "holds no samples"},
      {"ogg", Bytes{'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4},
       "not a readable Ogg Vorbis stream (stb_vorbis error"},
  };
  for (const Case& c : cases) {
    auto path = writeTemp(c.stem, c.file);
    try {
      AudioClip::load(path);
      ADD_FAILURE() << c.stem << " loaded";
    } catch (const std::runtime_error& e) {
      const std::string line = e.what();
      EXPECT_EQ(line.rfind(path.string() + ": " + c.fault, 0), 0u) << c.stem << ": " << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << c.stem;
    }
    std::filesystem::remove(path);
  }
}

TEST(WavLoading, MissingFileSaysItCannotBeOpened) {
  auto path = std::filesystem::path(testing::TempDir()) / "racer_no_such_clip.wav";
  try {
    AudioClip::load(path);
    ADD_FAILURE() << "loaded a missing file";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), path.string() + ": cannot read the file");
  }
}

TEST(AudioClipSamples, RejectsLayoutsThatAreNotWholeMonoOrStereoFrames) {
  struct Case {
    int rate, channels;
    size_t sampleCount;
  } cases[] = {{44100, 3, 3}, {44100, 0, 0}, {0, 1, 4}, {-8000, 1, 4}, {44100, 2, 3}};
  for (const Case& c : cases)
    EXPECT_THROW(AudioClip("made", c.rate, c.channels, std::vector<int16_t>(c.sampleCount)),
                 std::invalid_argument)
        << c.rate << " Hz, " << c.channels << " channels, " << c.sampleCount << " samples";
}
