/*
 * Exercises a store of integers and texts kept in one SQLite file, above all when that file is
 * missing, damaged, locked or its writer is killed. The usual path is to prepare a file in a
 * TempDir, open a SavedStore on it while stderr is captured, and then reopen the store or compare
 * the file's bytes. A sound store opens silently; a salvage or a fall back to memory prints one
 * line. Tests that need a killed process or lost permissions use child processes, so that the test
 * runner itself is not affected.
 */
#include "platform/store/SavedStore.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder of its own for one test, removed with everything in it afterwards.
struct TempDir {
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "savedstore-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a mutable buffer.
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error code remove_all reports a failed removal here instead of throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string file(const std::string& name = "progress.db") const { return (path / name).string(); }
  fs::path path;
};

// A file that does not exist reads as an empty string, so absence and an empty file look alike to
// a comparison; check fs::exists where the difference matters.
std::string readBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& file, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes have left its buffer
  // before the caller opens the file.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs `open` and returns what it printed to stderr.
std::string stderrOf(const std::function<void()>& open) {
  // GoogleTest allows one stderr capture at a time, so calls to this function must not be nested.
  testing::internal::CaptureStderr();
  open();
  return testing::internal::GetCapturedStderr();
}

bool isOneLine(const std::string& text) {
  // The first newline must also be the last character: "a\n" passes, while "a\nb\n", "a" and an
  // empty text fail.
  return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

// Bytes of a real database built by plain SQL at a scratch path.
std::string databaseBytes(const TempDir& dir, const char* sql) {
  std::string scratch = dir.file("scratch.db");
  sqlite3* db = nullptr;
  sqlite3_open(scratch.c_str(), &db);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // The database is closed before its bytes are read, and the scratch file is removed so that the
  // next call does not find the tables already there.
  sqlite3_close(db);
  std::string bytes = readBytes(scratch);
  fs::remove(scratch);
  return bytes;
}

// Bytes of a store with many keys, so its table spans several pages.
std::string bigStoreBytes(const TempDir& dir) {
  std::string scratch = dir.file("big.db");
  {
    // The inner scope closes the store before its file is read and removed.
    SavedStore store(scratch);
    for (int i = 0; i < 400; ++i) store.setInt("UnlockCar" + std::to_string(i), i % 2);
  }
  std::string bytes = readBytes(scratch);
  fs::remove(scratch);
  return bytes;
}

std::string randomBytes(size_t count) {
  // The fixed seed gives the same bytes on each run, so a failing case can be repeated.
  std::mt19937 gen(1234);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(gen() & 0xff);
  return bytes;
}

// Sets (or, for nullopt, removes) an environment variable until the end of the scope.
struct ScopedEnv {
  ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
    // The old value is copied before the variable changes, because the pointer from getenv may not
    // outlive a setenv. `saved` stays empty if the variable was unset, which the destructor keeps
    // apart from a variable set to an empty text.
    if (const char* old = std::getenv(name)) saved = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (saved) {
      setenv(name, saved->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // Borrowed, not copied: the name must outlive this object, as a string literal does.
  const char* name;
  std::optional<std::string> saved;
};

}  // namespace

TEST(SavedStore, AbsentKeysReadAsTheirDefaults) {
  TempDir dir;
  std::string printed = stderrOf([&] {
    SavedStore store(dir.file());
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.getInt("completa", 1), 1);
    EXPECT_EQ(store.getInt("TrackLog", 1), 1);
    EXPECT_EQ(store.getInt("Track"), 0);
    EXPECT_EQ(store.getInt("Car", -7), -7);
    EXPECT_EQ(store.getString("OpenMenu"), "");
    EXPECT_EQ(store.getString("OpenMenu", "StartScreen"), "StartScreen");
    EXPECT_FALSE(store.hasKey("OpenMenu"));
    EXPECT_FALSE(store.hasKey("UnlockCar0"));
  });
  EXPECT_EQ(printed, "");
  // Opening is enough to create the file; nothing was written to the store above.
  EXPECT_TRUE(fs::is_regular_file(dir.file()));
}

TEST(SavedStore, CreatesMissingFolders) {
  TempDir dir;
  std::string path = (dir.path / "a" / "b" / "racer" / "progress.db").string();
  {
    SavedStore store(path);
    EXPECT_TRUE(store.isPersistent());
    store.setInt("Car", 3);
  }
  // The first store is closed by now, so the 3 must come from the file.
  EXPECT_EQ(SavedStore(path).getInt("Car"), 3);
}

TEST(SavedStore, ValuesSurviveAReopenAndReplaceEarlierOnes) {
  TempDir dir;
  {
    SavedStore store(dir.file());
    store.setInt("completa", 1);
    store.setInt("completa", 1 | 4096);
    store.setInt("low", INT32_MIN);
    store.setInt("high", INT32_MAX);
    store.setString("OpenMenu", "StartScreen");
    store.setString("OpenMenu", "LevelSelection");
    // A key holds one kind of value at a time. Writing the other kind replaces the first, so after
    // the reopen the old kind gives its fallback.
    store.setInt("becomesText", 5);
    store.setString("becomesText", "five");
    store.setString("becomesInt", "six");
    store.setInt("becomesInt", 6);
    EXPECT_EQ(store.getInt("completa"), 4097);
    EXPECT_EQ(store.getString("OpenMenu"), "LevelSelection");
  }
  SavedStore store(dir.file());
  EXPECT_EQ(store.getInt("completa"), 4097);
  EXPECT_EQ(store.getInt("low"), INT32_MIN);
  EXPECT_EQ(store.getInt("high"), INT32_MAX);
  EXPECT_EQ(store.getString("OpenMenu"), "LevelSelection");
  EXPECT_EQ(store.getString("becomesText"), "five");
  EXPECT_EQ(store.getInt("becomesText", -1), -1);
  EXPECT_EQ(store.getInt("becomesInt"), 6);
  EXPECT_EQ(store.getString("becomesInt", "none"), "none");
}

TEST(SavedStore, ReadingTheOtherKindGivesTheFallback) {
  TempDir dir;
  SavedStore store(dir.file());
  store.setString("digits", "12");
  store.setInt("number", 12);
  // Digits in a text are not parsed: "12" read as an integer gives the fallback 7, not 12.
  EXPECT_EQ(store.getInt("digits", 7), 7);
  EXPECT_EQ(store.getString("number", "fallback"), "fallback");
  EXPECT_TRUE(store.hasKey("digits"));
  EXPECT_TRUE(store.hasKey("number"));
}

TEST(SavedStore, AnEmptyTextIsAValue) {
  TempDir dir;
  SavedStore store(dir.file());
  store.setString("OpenMenu", "");
  EXPECT_TRUE(store.hasKey("OpenMenu"));
  EXPECT_EQ(store.getString("OpenMenu", "fallback"), "");
}

TEST(SavedStore, KeysAndTextsAreStoredExactlyAsGiven) {
  // The explicit length 12 (6 + 1 + 5) keeps the zero byte and what follows it. The text with \xb1
  // is split in two literals because the "a" of "and" would otherwise be read as a further hex
  // digit. The empty text is tried as a key as well.
  const std::string cases[] = {
      "'; DROP TABLE kv; --",
      "\" OR 1=1; --",
      "key = ?1",
      "%s%n%d",
      std::string("before\0after", 12),
      "\xc3\xb1"
      "and\xc3\xba \xf0\x9f\x8f\x8e",
      "",
      std::string(100000, 'x'),
  };
  TempDir dir;
  {
    SavedStore store(dir.file());
    // Would be lost if one of the texts below were run as SQL instead of being stored.
    store.setInt("canary", 42);
    for (const std::string& text : cases) {
      store.setString(text, text);
      // The suffix makes this a second key; under the same key the integer would replace the text
      // just written.
      store.setInt(text + "#int", static_cast<int32_t>(text.size()));
    }
  }
  SavedStore store(dir.file());
  EXPECT_EQ(store.getInt("canary"), 42);
  for (const std::string& text : cases) {
    EXPECT_EQ(store.getString(text, "absent"), text) << text.substr(0, 40);
    EXPECT_EQ(store.getInt(text + "#int", -1), static_cast<int32_t>(text.size()))
        << text.substr(0, 40);
  }
  // The two halves of the text with a zero byte are different keys from the whole.
  EXPECT_FALSE(store.hasKey("before"));
}

TEST(SavedStore, DamagedFileIsMovedAsideIntactAndAFreshStoreWorks) {
  TempDir bytesDir;
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string big = bigStoreBytes(bytesDir);
  // Scribbling inside a page of the table leaves the header sound; only a check of the tree
  // finds it.
  std::string scribbled = big;
  const std::string noise = randomBytes(1000);
  // Replaces as many bytes as it inserts, so the file keeps its length and only content inside it
  // changes.
  scribbled.replace(scribbled.size() / 2 + 200, noise.size(), noise);
  // The last two cases are sound SQLite files whose tables are not the store's. They must be
  // treated like damage too, and not be written into.
  const Case cases[] = {
      {"random bytes", randomBytes(8192)},
      {"a short text", "my progress, please keep it\n"},
      {"a store cut off half-way", big.substr(0, big.size() / 2)},
      {"a store cut off inside its header", big.substr(0, 60)},
      {"a store with a scribbled page", scribbled},
      {"a database of another kind", databaseBytes(bytesDir,
                                                   "CREATE TABLE scores(name TEXT, points INTEGER);"
                                                   "INSERT INTO scores VALUES ('ana', 3);")},
      {"a kv table of another layout", databaseBytes(bytesDir,
                                                     "CREATE TABLE kv(k TEXT PRIMARY KEY, v BLOB);"
                                                     "INSERT INTO kv VALUES ('Car', x'01');")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh folder for each case, so that the name ending in .damaged-1 is free each time.
    TempDir dir;
    std::string path = dir.file();
    std::string aside = path + ".damaged-1";
    writeBytes(path, c.bytes);

    std::string printed = stderrOf([&] {
      SavedStore store(path);
      EXPECT_TRUE(store.isPersistent());
      EXPECT_EQ(store.getInt("completa", 1), 1);
      store.setInt("completa", 3);
    });
    EXPECT_TRUE(isOneLine(printed)) << printed;
    EXPECT_NE(printed.find(path + " "), std::string::npos) << printed;
    EXPECT_NE(printed.find(aside), std::string::npos) << printed;
    EXPECT_EQ(readBytes(aside), c.bytes);

    // The damage is dealt with once: the replacement opens without a word and still holds the
    // value written to it.
    std::string again = stderrOf([&] { EXPECT_EQ(SavedStore(path).getInt("completa"), 3); });
    EXPECT_EQ(again, "");
  }
}

// A store whose key index is out of step with its table (found by fuzzing) passes SQLite's
// quick check, and a write then lands where no read finds it: the progress of the run is lost.
TEST(SavedStore, AKeyIndexOutOfStepWithItsTableIsSalvagedAndTheNextWriteSticks) {
  TempDir dir;
  const std::string path = dir.file();
  const std::string bytes =
      readBytes(RACER_SOURCE_DIR "/tests/content/stores/index_out_of_step.db");
  writeBytes(path, bytes);
  std::string printed = stderrOf([&] {
    SavedStore store(path);
    EXPECT_EQ(store.getInt("Track", 0), 2);  // Kept from the damaged file.
    store.setInt("completa", 7);
    EXPECT_EQ(store.getInt("completa", 0), 7);
  });
  EXPECT_TRUE(isOneLine(printed)) << printed;
  EXPECT_NE(printed.find("fails its integrity check"), std::string::npos) << printed;
  EXPECT_NE(printed.find("with the 9 keys that could still be read"), std::string::npos) << printed;
  EXPECT_EQ(readBytes(path + ".damaged-1"), bytes);
  // Reading back in the same run is not enough; only a reopen shows that the write reached the
  // file in a place where reads find it.
  EXPECT_EQ(SavedStore(path).getInt("completa", 0), 7);
}

// A file of a newer format than SQLite may write (found by fuzzing) is read-only: the run plays
// on in memory, and what it writes must still read back during the run.
TEST(SavedStore, AStoreOfANewerWriteFormatPlaysOnInMemoryWithItsKeysAndWrites) {
  TempDir dir;
  const std::string path = dir.file();
  {
    SavedStore store(path);
    store.setInt("Track", 4);
  }
  std::string bytes = readBytes(path);
  bytes[18] = 3;  // The file format's write version: above 2, SQLite opens it read-only.
  writeBytes(path, bytes);
  std::string printed = stderrOf([&] {
    SavedStore store(path);
    EXPECT_FALSE(store.isPersistent());
    EXPECT_EQ(store.getInt("Track", 0), 4);
    store.setInt("Car", 2);
    EXPECT_EQ(store.getInt("Car", 0), 2);
  });
  EXPECT_TRUE(isOneLine(printed)) << printed;
  // The write of "Car" stayed in memory, so the file still matches byte for byte, changed format
  // byte included.
  EXPECT_EQ(readBytes(path), bytes);
}

TEST(SavedStore, ADamagedFileTakesTheFirstFreeDamagedName) {
  TempDir dir;
  std::string path = dir.file();
  // Names 1 and 3 are taken, which leaves a gap at 2. The lowest free number must be used, not the
  // one after the highest, and no earlier copy may be overwritten.
  writeBytes(path + ".damaged-1", "first");
  writeBytes(path + ".damaged-3", "third");
  writeBytes(path, "second");
  std::string printed = stderrOf([&] { SavedStore store(path); });
  EXPECT_NE(printed.find(path + ".damaged-2"), std::string::npos) << printed;
  EXPECT_EQ(readBytes(path + ".damaged-1"), "first");
  EXPECT_EQ(readBytes(path + ".damaged-2"), "second");
  EXPECT_EQ(readBytes(path + ".damaged-3"), "third");
}

TEST(SavedStore, AFolderInTheStoresPlaceIsMovedAside) {
  TempDir dir;
  std::string path = dir.file();
  fs::create_directory(path);
  writeBytes(path + "/inside.txt", "kept");
  std::string printed = stderrOf([&] {
    SavedStore store(path);
    EXPECT_TRUE(store.isPersistent());
    store.setInt("Car", 2);
  });
  EXPECT_TRUE(isOneLine(printed)) << printed;
  // The folder moves as a whole, so the file in it is found under the new name.
  EXPECT_EQ(readBytes(path + ".damaged-1/inside.txt"), "kept");
  EXPECT_EQ(SavedStore(path).getInt("Car"), 2);
}

TEST(SavedStore, SurvivesAKillBetweenWrites) {
  TempDir dir;
  // `written` tells the parent that a write has finished. `goOn` only holds the child back: the
  // parent sends nothing on it.
  int written[2];
  int goOn[2];
  ASSERT_EQ(pipe(written), 0);
  ASSERT_EQ(pipe(goOn), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Each process closes the pipe ends it does not use. If the parent kept its copy of the write
    // end of `written`, its read would hang, rather than end, when the child died early.
    close(written[0]);
    close(goOn[1]);
    SavedStore store(dir.file());
    store.setInt("A", 1);
    char byte = 'A';
    if (write(written[1], &byte, 1) != 1) _exit(2);
    // The parent kills this process here instead of letting it go on.
    if (read(goOn[0], &byte, 1) < 0) _exit(3);
    // The read above blocks as long as the parent holds its end of `goOn`, and the parent closes
    // that only after waitpid, so the kill comes first.
    store.setInt("B", 1);
    // _exit leaves the child without running the exit handlers and buffers it inherited from the
    // test runner.
    _exit(0);
  }
  close(written[1]);
  close(goOn[0]);
  char byte = 0;
  // Once this byte arrives, setInt("A", 1) has returned in the child, so its value must survive
  // whatever follows.
  ASSERT_EQ(read(written[0], &byte, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(written[0]);
  close(goOn[1]);
  // Makes sure the child died by the signal. Had it exited by itself, its store could have been
  // closed in the normal way and the test would prove nothing.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  std::string printed = stderrOf([&] {
    SavedStore store(dir.file());
    EXPECT_EQ(store.getInt("A"), 1);
    EXPECT_FALSE(store.hasKey("B"));
  });
  EXPECT_EQ(printed, "");
}

TEST(SavedStore, AKillDuringAStreamOfWritesKeepsEveryFinishedOne) {
  TempDir dir;
  int reports[2];
  ASSERT_EQ(pipe(reports), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(reports[0]);
    SavedStore store(dir.file());
    for (int32_t i = 1;; ++i) {
      store.setInt("count", i);
      store.setString("last", std::to_string(i));
      // The number is sent only after both writes have returned, so each number the parent reads
      // stands for a finished pair.
      if (write(reports[1], &i, sizeof i) != sizeof i) _exit(2);
    }
  }
  close(reports[1]);
  int32_t finished = 0;
  while (finished < 60) ASSERT_EQ(read(reports[0], &finished, sizeof finished), sizeof finished);
  // The child does not wait for the parent here, so the kill may land inside a write as well as
  // between two.
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(reports[0]);

  std::string printed = stderrOf([&] {
    SavedStore store(dir.file());
    int32_t count = store.getInt("count");
    // The child may be ahead of the last report read. If the parent has read 60 and the kill comes
    // between the two writes of round 75, the store holds count 75 and last "74".
    EXPECT_GE(count, finished);
    // "last" is written just after "count", so it is either caught up or one behind.
    std::string last = store.getString("last");
    EXPECT_TRUE(last == std::to_string(count) || last == std::to_string(count - 1))
        << count << " " << last;
  });
  EXPECT_EQ(printed, "");
}

TEST(SavedStore, FallsBackToMemoryWhenNoFileCanBeMade) {
  TempDir dir;
  // A plain file where a folder should be stops everyone, root included.
  writeBytes(dir.file("blocker"), "not a folder");
  std::string path = (dir.path / "blocker" / "racer" / "progress.db").string();
  std::string printed = stderrOf([&] {
    SavedStore store(path);
    // Memory takes over fully: absent keys still give their defaults, and both kinds of value read
    // back during the run.
    EXPECT_FALSE(store.isPersistent());
    EXPECT_EQ(store.getInt("completa", 1), 1);
    store.setInt("Track", 4);
    store.setString("OpenMenu", "LevelSelection");
    EXPECT_EQ(store.getInt("Track"), 4);
    EXPECT_EQ(store.getString("OpenMenu"), "LevelSelection");
  });
  EXPECT_TRUE(isOneLine(printed)) << printed;
  EXPECT_NE(printed.find(path), std::string::npos) << printed;
  EXPECT_EQ(readBytes(dir.file("blocker")), "not a folder");
}

// Permissions do not stop root, so these checks run in a child process that gives up root.
TEST(SavedStore, AStoreThatCannotBeWrittenIsPlayedOnInMemoryAndLeftUntouched) {
  auto scenario = [](bool lockFolder) {
    // The group goes first, because a process that has given up root may no longer change it. Exit
    // code 10 marks a failure to drop root.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    // Created after root is given up, so the folder belongs to the user whose permissions are
    // tested.
    std::string pattern = (fs::temp_directory_path() / "savedstore-ro-XXXXXX").string();
    fs::path folder = mkdtemp(pattern.data());
    std::string path = (folder / "progress.db").string();
    { SavedStore(path).setInt("completa", 5); }
    // Taken while the file is still in its normal state, after the store that wrote it has closed.
    std::string before = readBytes(path);
    // Mode 0444 stops writes to the file itself. Mode 0555 on the folder leaves the file's own
    // mode alone but stops new files beside it, such as SQLite's journal.
    chmod((lockFolder ? folder.string() : path).c_str(), lockFolder ? 0555 : 0444);
    // Each check sets a bit of its own, so the exit code tells which ones failed: 5 means 1
    // (persistent) and 4 ("Track" not read back).
    int failed = 0;
    {
      SavedStore store(path);
      if (store.isPersistent()) failed |= 1;
      if (store.getInt("completa") != 5) failed |= 2;
      store.setInt("Track", 8);
      if (store.getInt("Track") != 8) failed |= 4;
    }
    if (readBytes(path) != before) failed |= 8;
    // The folder has to be writable again before its contents can be removed.
    chmod(folder.c_str(), 0755);
    fs::remove_all(folder);
    _exit(failed);
  };
  // The pattern is matched against the child's stderr. [^\n]* cannot cross a line end, so together
  // with ^ and $ it requires a single line.
  EXPECT_EXIT(scenario(false), testing::ExitedWithCode(0),
              "^warning: Saved progress: [^\n]*progress\\.db is read-only; [^\n]*not be saved\n$");
  EXPECT_EXIT(scenario(true), testing::ExitedWithCode(0),
              "^warning: Saved progress: [^\n]*progress\\.db is in a folder that cannot be written "
              "[^\n]*not be saved\n$");
}

TEST(SavedStore, DefaultPathFollowsTheEnvironment) {
  struct Case {
    std::optional<std::string> store, dataHome, home;
    std::string expected;
  };
  // RACER_STORE wins if it is not empty, then XDG_DATA_HOME if it is an absolute path, then HOME.
  // An empty or relative value counts as not set and passes the choice on.
  const Case cases[] = {
      {"/games/mine.db", "/data", "/home/ana", "/games/mine.db"},
      {"", "/data", "/home/ana", "/data/racer/progress.db"},
      {std::nullopt, "/data", "/home/ana", "/data/racer/progress.db"},
      {std::nullopt, "relative/data", "/home/ana", "/home/ana/.local/share/racer/progress.db"},
      {std::nullopt, "", "/home/ana", "/home/ana/.local/share/racer/progress.db"},
      {std::nullopt, std::nullopt, "/home/ana", "/home/ana/.local/share/racer/progress.db"},
  };
  for (const Case& c : cases) {
    // The three are restored at the end of each round, so no case sees the variables of the one
    // before.
    ScopedEnv store("RACER_STORE", c.store);
    ScopedEnv data("XDG_DATA_HOME", c.dataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(SavedStore::defaultPath(), c.expected);
  }
}

namespace {

// A store laid out as the game writes it, filled in one go: "Key<i>" for i in 0..count-1 at
// rowid i + 1, holding the text "value<i>" when i is a multiple of 3 and the integer i
// otherwise.
std::string manyKeysBytes(const TempDir& dir, int count) {
  // A CASE without a match gives NULL, so each row fills just one of the two columns, as the CHECK
  // demands. Key4 gets ival 4 and Key6 gets sval 'value6'; Key0 is a text as well, since 0 is a
  // multiple of 3.
  std::string sql =
      "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT, "
      "CHECK ((ival IS NULL) <> (sval IS NULL)));"
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(count - 1) +
      ") INSERT INTO kv SELECT 'Key' || i, CASE WHEN i % 3 THEN i END, "
      "CASE WHEN i % 3 = 0 THEN 'value' || i END FROM n;";
  return databaseBytes(dir, sql.c_str());
}

unsigned bigEndian(const std::string& bytes, size_t at, int width) {
  unsigned v = 0;
  // The cast keeps bytes from 0x80 up from turning negative and spoiling the higher bits. Bytes
  // 0x10 0x00 give 0x10 << 8 | 0 = 4096.
  for (int i = 0; i < width; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// SQLite's variable-length integer at `at`, moving `at` past it.
uint64_t varint(const std::string& bytes, size_t& at) {
  // The first eight bytes carry 7 bits each, with the top bit saying that another follows; a ninth
  // gives all 8 of its bits. For 0x81 0x00, v becomes 1, then 1 << 7 | 0 = 128, and the clear top
  // bit ends the loop.
  uint64_t v = 0;
  for (int i = 0; i < 9; ++i) {
    auto byte = static_cast<unsigned char>(bytes[at++]);
    if (i == 8) return v << 8 | byte;
    v = v << 7 | (byte & 0x7f);
    if (!(byte & 0x80)) break;
  }
  return v;
}

// One of the table's leaf pages overwritten with noise, with the rowids of the rows it held.
struct DamagedPage {
  std::string bytes;
  std::vector<int64_t> rowids;
};
enum class Leaf { First, Middle, Last };
// Takes the bytes by value, so the caller's intact copy can be damaged again in another place. The
// page chosen is the first, middle or last in file order.
DamagedPage damageOneLeafPage(std::string bytes, Leaf which = Leaf::Middle) {
  size_t pageSize = bigEndian(bytes, 16, 2);
  // The header has two bytes for the page size, too few for 65536, so SQLite writes that size as
  // 1.
  if (pageSize == 1) pageSize = 65536;
  std::vector<size_t> leaves;
  // Page 1 holds the schema; the others of type 13 are the kv table's leaves.
  for (size_t start = pageSize; start + pageSize <= bytes.size(); start += pageSize) {
    if (bytes[start] == 0x0d) leaves.push_back(start);
  }
  // With three leaves or more, first, middle and last are three different pages.
  EXPECT_GE(leaves.size(), 3u);
  size_t page = which == Leaf::First  ? leaves.front()
                : which == Leaf::Last ? leaves.back()
                                      : leaves[leaves.size() / 2];
  DamagedPage damaged;
  // In a leaf page the number of cells is at offset 3 and the cell pointers start at offset 8, two
  // bytes each and relative to the page. The pointer of cell 2 is therefore at page + 12.
  for (unsigned cell = 0; cell < bigEndian(bytes, page + 3, 2); ++cell) {
    size_t at = page + bigEndian(bytes, page + 8 + 2 * cell, 2);
    // Read only to move `at` past it: the rowid follows the payload size.
    varint(bytes, at);  // payload size
    damaged.rowids.push_back(static_cast<int64_t>(varint(bytes, at)));
  }
  EXPECT_FALSE(damaged.rowids.empty());
  // Comes after the rowids are collected, because the noise also covers the cell pointers they
  // were found by. The length stays the same, so the other pages keep their places.
  bytes.replace(page, pageSize, randomBytes(pageSize));
  damaged.bytes = std::move(bytes);
  return damaged;
}

}  // namespace

TEST(SavedStore, ADamagedStoreKeepsEveryKeyThatCanStillBeRead) {
  constexpr int KeyCount = 3000;
  TempDir bytesDir;
  const std::string intact = manyKeysBytes(bytesDir, KeyCount);
  const DamagedPage first = damageOneLeafPage(intact, Leaf::First);
  const DamagedPage middle = damageOneLeafPage(intact, Leaf::Middle);
  const DamagedPage last = damageOneLeafPage(intact, Leaf::Last);
  // Turns a damaged page into the test "must Key<i> survive?". Key<i> is at rowid i + 1, hence the
  // shift. The page is captured by reference, so it must outlive the returned function, as the
  // three pages above do.
  auto notOn = [](const DamagedPage& page) {
    return [&page](int i) {
      return std::find(page.rowids.begin(), page.rowids.end(), i + 1) == page.rowids.end();
    };
  };
  struct Case {
    const char* what;
    std::string bytes;
    // Which of the keys must be kept; empty: any of them may be, as long as it is right.
    std::function<bool(int)> kept;
  };
  const Case cases[] = {
      {"a store with its first table page damaged", first.bytes, notOn(first)},
      {"a store with one damaged page", middle.bytes, notOn(middle)},
      {"a store with its last table page damaged", last.bytes, notOn(last)},
      {"a store cut off half-way", intact.substr(0, intact.size() / 2), {}},
      {"not a database", "my progress, please keep it\n", [](int) { return false; }},
      {"random bytes", randomBytes(8192), [](int) { return false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string path = dir.file();
    writeBytes(path, c.bytes);
    std::string printed = stderrOf([&] {
      SavedStore store(path);
      EXPECT_TRUE(store.isPersistent());
    });
    EXPECT_TRUE(isOneLine(printed)) << printed;
    EXPECT_NE(printed.find("moved it to " + path + ".damaged-1"), std::string::npos) << printed;
    EXPECT_EQ(readBytes(path + ".damaged-1"), c.bytes);

    // Opened once more after the salvage, so what is counted below was really written to the new
    // file.
    SavedStore store(path);
    int present = 0;
    for (int i = 0; i < KeyCount; ++i) {
      std::string key = "Key" + std::to_string(i);
      // Checks both directions: keys off the damaged page must be there, and those that were on it
      // must not.
      if (c.kept) {
        EXPECT_EQ(store.hasKey(key), c.kept(i)) << key;
      }
      // A missing key has been judged above, or is allowed to be missing; a key that is present
      // must have the right kind and value.
      if (!store.hasKey(key)) continue;
      ++present;
      if (i % 3 == 0) {
        EXPECT_EQ(store.getString(key), "value" + std::to_string(i));
      } else {
        EXPECT_EQ(store.getInt(key), i);
      }
    }
    if (present > 0) {
      // The number in the printed line must equal the number of keys actually found, and a salvage
      // without keys has a wording of its own.
      EXPECT_NE(printed.find(" and started a fresh store with the " + std::to_string(present) +
                             " keys that could still be read\n"),
                std::string::npos)
          << printed;
    } else {
      EXPECT_NE(printed.find(" and started a fresh store with no key (none could be read)\n"),
                std::string::npos)
          << printed;
    }
    if (!c.kept) {
      // For the store cut in half it is not fixed which keys remain, but some of them must.
      EXPECT_GT(present, 0);
    }
  }
}

// Permissions do not stop root, so each case runs in a child process that gives up root.
TEST(SavedStore, WithoutPermissionNothingIsTouchedAndTheLineNamesTheCause) {
  TempDir bytesDir;
  const std::string damaged = damageOneLeafPage(manyKeysBytes(bytesDir, 3000)).bytes;
  const std::string Tail = "; playing on in memory, but progress of this run will not be saved\n$";
  enum class Store { None, Sound, Damaged };
  struct Case {
    const char* what;
    Store store;
    bool lockFolder;  // else the file
    mode_t mode;
    // A regular expression, not plain text, which is why the brackets are escaped.
    std::string printed;  // after "warning: Saved progress: <folder>/progress.db "
  };
  // Reading a folder's entry needs the execute bit, so 0600 makes the path itself unreachable,
  // whereas 0555 lets the store be read but not created or renamed.
  const Case cases[] = {
      {"a file no one may read", Store::Sound, false, 0000,
       "cannot be opened for lack of permission \\(Permission denied\\) and is left untouched" +
           Tail},
      {"a file that may only be written", Store::Sound, false, 0200,
       "cannot be opened for lack of permission \\(Permission denied\\) and is left untouched" +
           Tail},
      {"a folder that cannot be entered", Store::Sound, true, 0600,
       "cannot be reached \\(a folder on its way cannot be entered: Permission denied\\) and is "
       "left untouched" +
           Tail},
      {"a read-only folder with no store", Store::None, true, 0555,
       "cannot be created \\(folder [^\n]* cannot be written: Permission denied\\)" + Tail},
      {"a damaged store in a read-only folder", Store::Damaged, true, 0555,
       "[^\n]* and could not be moved aside \\(Permission denied\\); playing on in memory with the "
       "[0-9]+ keys that could still be read, but progress of this run will not be saved\n$"},
  };
  auto scenario = [&](const Case& c) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    std::string pattern = (fs::temp_directory_path() / "savedstore-denied-XXXXXX").string();
    fs::path folder = mkdtemp(pattern.data());
    std::string path = (folder / "progress.db").string();
    // The file is prepared before chmod below, while the folder still lets it be created.
    if (c.store == Store::Sound) SavedStore(path).setInt("completa", 5);
    if (c.store == Store::Damaged) writeBytes(path, damaged);
    std::string before = readBytes(path);
    chmod((c.lockFolder ? folder.string() : path).c_str(), c.mode);
    int failed = 0;
    {
      SavedStore store(path);
      if (store.isPersistent()) failed |= 1;
      // The sound stores do hold 5 under this key, but they cannot be read here, so the fallback
      // must come back. The other cases never had the key.
      if (store.getInt("completa", -1) != -1) failed |= 2;
      // Key0 lives on the table's first page, well before the damaged one.
      if (c.store == Store::Damaged && store.getString("Key0") != "value0") failed |= 4;
      store.setInt("Track", 8);
      if (store.getInt("Track") != 8) failed |= 8;
    }
    // The folder comes first: while it cannot be entered, the file's mode cannot be changed. Both
    // must be open again before the bytes are compared.
    chmod(folder.c_str(), 0755);
    chmod(path.c_str(), 0644);
    if (readBytes(path) != before) failed |= 16;
    // Without a store, the bytes before and after are both empty even if an empty file had
    // appeared, so its absence is checked separately.
    if (c.store == Store::None && fs::exists(path)) failed |= 32;
    if (fs::exists(path + ".damaged-1")) failed |= 64;
    fs::remove_all(folder);
    _exit(failed);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The whole scenario runs in the child, which ends by _exit, so the dropped user and the
    // changed modes never reach the runner and the next case starts afresh.
    EXPECT_EXIT(scenario(c), testing::ExitedWithCode(0),
                "^warning: Saved progress: [^\n]*/progress\\.db " + c.printed);
  }
}
