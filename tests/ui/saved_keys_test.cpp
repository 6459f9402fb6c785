/*
 * Checks that the readers of the stored track, track number and car return an acceptable value as
 * it is and replace anything else with their default. A table gives each case a key, a way to
 * write it, the expected number and whether a complaint is due. The loop opens a new store for
 * each case, writes, calls the reader for that key, then checks the result, the log and the stored
 * value.
 */
#include "ui/saved_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"

namespace {

struct StoredValues : ::testing::Test {
  std::vector<std::string> logged;
  // Declared after logged, so the list exists before the sink can write to it, and the destructor
  // puts the old sink back while the list is still alive.
  LogSink previous = setLogSink([this](const std::string& line) { logged.push_back(line); });
  ~StoredValues() override { setLogSink(previous); }
};

}  // namespace

TEST_F(StoredValues, AValueTheGameNeverWritesFallsBackToTheDefaultWithOneLineNamingTheKey) {
  struct Case {
    const char* key;
    void (*write)(SavedStore&);  // Null: the key stays absent.
    int32_t expected;
    bool complains;
  };
  // The caller of readCar decides which numbers are vehicles; with four of them 3 passes and 4
  // does not.
  auto vehicles = [](int32_t n) { return n >= 0 && n < 4; };
  // An absent key gives the default silently, while a wrong type is reported, even the text "8".
  // For the track, 8 and 4096 are single bits and pass; 99 is 64 + 32 + 2 + 1 and fails, as does
  // 8192, the next bit after 4096.
  const Case cases[] = {
      {names::Track, nullptr, 0, false},
      {names::Track, [](SavedStore& s) { s.setInt(names::Track, 8); }, 8, false},
      {names::Track, [](SavedStore& s) { s.setInt(names::Track, 4096); }, 4096, false},
      {names::Track, [](SavedStore& s) { s.setInt(names::Track, 99); }, 0, true},
      {names::Track, [](SavedStore& s) { s.setInt(names::Track, 8192); }, 0, true},
      {names::Track, [](SavedStore& s) { s.setInt(names::Track, -4); }, 0, true},
      {names::Track, [](SavedStore& s) { s.setString(names::Track, "8"); }, 0, true},
      {names::TrackLog, nullptr, 1, false},
      {names::TrackLog, [](SavedStore& s) { s.setInt(names::TrackLog, 3); }, 3, false},
      {names::TrackLog, [](SavedStore& s) { s.setInt(names::TrackLog, 0); }, 1, true},
      {names::TrackLog, [](SavedStore& s) { s.setInt(names::TrackLog, 4); }, 1, true},
      {names::TrackLog, [](SavedStore& s) { s.setString(names::TrackLog, "two"); }, 1, true},
      {names::Car, nullptr, 0, false},
      {names::Car, [](SavedStore& s) { s.setInt(names::Car, 3); }, 3, false},
      {names::Car, [](SavedStore& s) { s.setInt(names::Car, -1); }, 0, true},
      {names::Car, [](SavedStore& s) { s.setInt(names::Car, 4); }, 0, true},
      {names::Car, [](SavedStore& s) { s.setString(names::Car, "bolt"); }, 0, true},
  };
  for (const Case& c : cases) {
    logged.clear();
    const std::string key = c.key;
    // A store of its own for each case, so that an absent key is absent.
    ScratchDir dir;
    SavedStore store((dir.path / "progress.db").string());
    if (c.write) c.write(store);
    int32_t got = key == names::Track      ? readTrackBit(store)
                  : key == names::TrackLog ? readTrackLog(store, 3)
                                           : readCar(store, vehicles);
    SCOPED_TRACE(key + (c.write ? "" : " absent"));
    EXPECT_EQ(got, c.expected);
    // This has to be an ASSERT, because logged[0] is read below.
    ASSERT_EQ(logged.size(), c.complains ? 1u : 0u);
    if (c.complains) {
      EXPECT_NE(logged[0].find("progress.db: key \"" + key + "\": "), std::string::npos)
          << logged[0];
      EXPECT_NE(logged[0].find("; using " + std::to_string(c.expected)), std::string::npos)
          << logged[0];
      // The default went back in, so the next scene reads it without another line.
      EXPECT_EQ(store.getInt(key, -7), c.expected);
    }
  }
}
