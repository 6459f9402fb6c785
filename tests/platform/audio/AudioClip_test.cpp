/*
 * Checks how sound files become clips: WAV layouts decoded from bytes in memory, refused files
 * loaded from disk, the game's Ogg music, and clips whose samples are produced on demand. Byte
 * images that must be refused go through writeTemp first, because the error text is expected to
 * start with the path given to load. The Ogg test takes its expected values from a direct
 * stb_vorbis decode, and the deferred test counts calls to its own decoder function.
 */
#include "platform/audio/AudioClip.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/platform/audio/wav_bytes.hpp"

// Only the declarations: the engine compiles stb_vorbis itself.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace {

using namespace wav_bytes;

// The process id in the name keeps test processes running side by side from overwriting each
// other's files. The stream is a temporary, so the file is flushed and closed before the path is
// returned. The caller removes it. Every file is named .wav, even the one holding Ogg bytes, so
// that case also shows the content deciding the decoder.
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
  for (const LayoutCase& c : acceptedLayouts()) {
    auto clip = AudioClip::decode(c.file, c.what);
    EXPECT_EQ(clip->sampleRate(), c.rate) << c.what;
    EXPECT_EQ(clip->channels(), c.channels) << c.what;
    EXPECT_EQ(clip->samples(), c.samples) << c.what;
    // The integer division turns samples into frames: 4 stereo samples are 2 frames, so at 48000
    // Hz the clip lasts 2 / 48000 s.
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
         // Ten bytes are fewer than the 16 that a plain PCM format body takes.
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
      // Records the failure without leaving the loop, so the file is still removed and the
      // remaining cases still run.
      ADD_FAILURE() << c.stem << " loaded";
    } catch (const std::runtime_error& e) {
      const std::string line = e.what();
      // Searching backwards from position 0 can only match at the start, which makes this a prefix
      // test. A case may therefore leave off the end of the message, as the Ogg one does before
      // the error number.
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

// Each row breaks one rule alone. Three samples in three channels make a whole frame, so only the
// channel count can be refused, while three samples in stereo leave half a frame over.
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

TEST(OggLoading, TheMusicTakesItsLengthFromTheStreamAndDecodesToTheSameSamples) {
  const auto path = std::filesystem::path(RACER_SOURCE_DIR) / "content/sounds/music_loop.ogg";
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  int channels = 0, rate = 0;
  short* whole = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()),
                                              &channels, &rate, &whole);
  // Stops here on failure, since a count that is not positive cannot serve as the length of the
  // range copied below.
  ASSERT_GT(frames, 0) << path;
  const std::vector<int16_t> expected(whole, whole + static_cast<size_t>(frames) * channels);
  // stb_vorbis allocates the output with malloc and leaves it to the caller, so it is freed once
  // copied.
  std::free(whole);

  auto clip = AudioClip::load(path);
  EXPECT_EQ(clip->frameCount(), static_cast<size_t>(frames));
  EXPECT_EQ(clip->channels(), channels);
  EXPECT_EQ(clip->sampleRate(), rate);
  EXPECT_DOUBLE_EQ(clip->duration(), static_cast<double>(frames) / rate);
  EXPECT_EQ(clip->samples(), expected);
}

// The clip promises 3 frames of 2 channels at 1000 Hz, which is 0.003 s and 6 samples. Three
// decoded samples are filled up with zeros to 6, and eight are cut to 6, so the length announced
// before decoding stays true.
TEST(DeferredClip, DecodesOnceWhenItsSamplesAreFirstAskedForAndKeepsItsPromisedLength) {
  struct Case {
    const char* what;
    std::vector<int16_t> decoded;  // What the decoder hands back for 3 stereo frames.
    std::vector<int16_t> kept;
  } cases[] = {
      {"exact", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {"short", {1, 2, 3}, {1, 2, 3, 0, 0, 0}},
      {"long", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6}},
      {"nothing", {}, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    int decodes = 0;
    // The function holds references to the counter and the case, and both outlive the clip made in
    // this pass.
    auto clip = AudioClip::deferred("deferred", 1000, 2, 3, [&] {
      ++decodes;
      return c.decoded;
    });
    EXPECT_EQ(clip->frameCount(), 3u) << c.what;
    EXPECT_DOUBLE_EQ(clip->duration(), 0.003) << c.what;
    EXPECT_EQ(decodes, 0) << c.what << ": decoded before its samples were wanted";
    EXPECT_EQ(clip->samples(), c.kept) << c.what;
    // Asking twice shows that the first result is kept, since the counter must still read 1.
    EXPECT_EQ(clip->samples(), c.kept) << c.what;
    EXPECT_EQ(decodes, 1) << c.what;
  }
}
