// The engine's own WAV reader, which the browser build uses instead of libsndfile: it must
// decode every accepted layout to the samples libsndfile gives, and refuse what libsndfile
// refuses, with one line naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/decoders.hpp"
#include "platform/core/Assets.hpp"
#include "tests/platform/audio/wav_bytes.hpp"

using namespace wav_bytes;

// Uses the same table as the tests of AudioClip::decode, so a layout added there is required of
// both paths. The reader is called directly, whichever decoder the build would choose.
TEST(BuiltInWavReader, DecodesEveryAcceptedLayoutToTheExpectedSamples) {
  for (const LayoutCase& c : acceptedLayouts()) {
    auto clip = audio_decoding::decodeWav(c.file, c.what);
    EXPECT_EQ(clip->sampleRate(), c.rate) << c.what;
    EXPECT_EQ(clip->channels(), c.channels) << c.what;
    EXPECT_EQ(clip->samples(), c.samples) << c.what;
  }
}

// Both decoders get the same bytes and must agree on every sample, with no tolerance for rounding.
// The files are found by walking the content folder, so a new WAV file is covered without changing
// the test.
TEST(BuiltInWavReader, DecodesTheGamesSoundsExactlyAsLibsndfileDoes) {
  const auto sounds = std::filesystem::path(RACER_SOURCE_DIR) / "content";
  int compared = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sounds)) {
    if (entry.path().extension() != ".wav") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string name = entry.path().string();
    auto ours = audio_decoding::decodeWav(bytes, name);
    auto theirs = audio_decoding::decodeWithSndfile(bytes, name);
    EXPECT_EQ(ours->sampleRate(), theirs->sampleRate()) << name;
    EXPECT_EQ(ours->channels(), theirs->channels()) << name;
    EXPECT_EQ(ours->samples(), theirs->samples()) << name;
    ++compared;
  }
  // Without this, a wrong folder or one with no WAV files would let the test pass having compared
  // nothing.
  EXPECT_GT(compared, 0) << "no WAV file found under " << sounds;
}

// The expected faults stop at the general message, without the detail in brackets that the tests
// of load expect from libsndfile for some of the same files.
TEST(BuiltInWavReader, RefusesWhatIsNoReadableWavInOneLineNamingTheFile) {
  Bytes noFmt, noData, shortFmt;
  putChunk(noFmt, "data", samples16({1, 2}));
  putChunk(noData, "fmt ", fmtBody({}));
  // The format body is 10 bytes long, short of the 16 that PCM needs.
  putChunk(shortFmt, "fmt ", Bytes(10, 0));
  struct Case {
    const char* what;
    Bytes file;
    std::string fault;
  } cases[] = {
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'},
       "not a sound file this game reads"},
      {"avi", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '},
       "not a sound file this game reads"},
      {"short", Bytes{'R', 'I', 'F', 'F'}, "not a sound file this game reads"},
      {"surround", wav({.channels = 6}, samples16({0, 0, 0, 0, 0, 0})),
       "unsupported channel count 6 (mono or stereo only)"},
      {"rate0", wav({.rate = 0}, samples16({0})), "not a sound file this game reads"},
      {"shortfmt", riff(shortFmt), "not a sound file this game reads"},
      {"nofmt", riff(noFmt), "not a sound file this game reads"},
      {"nodata", riff(noData), "not a sound file this game reads"},
      {"12-bit", wav({.bits = 12}, samples16({0})), "not a sound file this game reads"},
      {"empty", wav({}, Bytes{}), "holds no samples"},
  };
  for (const Case& c : cases) {
    try {
      // The case name stands where a path would, and the message must begin with it.
      audio_decoding::decodeWav(c.file, c.what);
      ADD_FAILURE() << c.what << " decoded";
    } catch (const ContentError& e) {
      const std::string line = e.what();
      // Matches only at position 0, so the line may go on after the fault but nothing may come
      // before the name.
      EXPECT_EQ(line.rfind(std::string(c.what) + ": " + c.fault, 0), 0u) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos) << c.what;
    }
  }
}
