#include "platform/store/SavedStore.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string file(const std::string& name = "progress.db") const { return (path / name).string(); }
  fs::path path;
};

std::string readBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs `open` and returns what it printed to stderr.
std::string stderrOf(const std::function<void()>& open) {
  testing::internal::CaptureStderr();
  open();
  return testing::internal::GetCapturedStderr();
}

bool isOneLine(const std::string& text) {
  return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}

// Bytes of a real database built by plain SQL at a scratch path.
std::string databaseBytes(const TempDir& dir, const char* sql) {
  std::string scratch = dir.file("scratch.db");
  sqlite3* db = nullptr;
  sqlite3_open(scratch.c_str(), &db);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  std::string bytes = readBytes(scratch);
  fs::remove(scratch);
  return bytes;
}

// Bytes of a store with many keys, so its table spans several pages.
std::string bigStoreBytes(const TempDir& dir) {
  std::string scratch = dir.file("big.db");
  {
    SavedStore store(scratch);
    for (int i = 0; i < 400; ++i) store.setInt("UnlockCar" + std::to_string(i), i % 2);
  }
  std::string bytes = readBytes(scratch);
  fs::remove(scratch);
  return bytes;
}

std::string randomBytes(size_t count) {
  std::mt19937 gen(1234);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(gen() & 0xff);
  return bytes;
}

// Sets (or, for nullopt, removes) an environment variable until the end of the scope.
struct ScopedEnv {
  ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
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
    store.setInt("canary", 42);
    for (const std::string& text : cases) {
      store.setString(text, text);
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
  scribbled.replace(scribbled.size() / 2 + 200, noise.size(), noise);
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

    std::string again = stderrOf([&] { EXPECT_EQ(SavedStore(path).getInt("completa"), 3); });
    EXPECT_EQ(again, "");
  }
}

TEST(SavedStore, ADamagedFileTakesTheFirstFreeDamagedName) {
  TempDir dir;
  std::string path = dir.file();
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
  EXPECT_EQ(readBytes(path + ".damaged-1/inside.txt"), "kept");
  EXPECT_EQ(SavedStore(path).getInt("Car"), 2);
}

TEST(SavedStore, SurvivesAKillBetweenWrites) {
  TempDir dir;
  int written[2];
  int goOn[2];
  ASSERT_EQ(pipe(written), 0);
  ASSERT_EQ(pipe(goOn), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(written[0]);
    close(goOn[1]);
    SavedStore store(dir.file());
    store.setInt("A", 1);
    char byte = 'A';
    if (write(written[1], &byte, 1) != 1) _exit(2);
    // The parent kills this process here instead of letting it go on.
    if (read(goOn[0], &byte, 1) < 0) _exit(3);
    store.setInt("B", 1);
    _exit(0);
  }
  close(written[1]);
  close(goOn[0]);
  char byte = 0;
  ASSERT_EQ(read(written[0], &byte, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(written[0]);
  close(goOn[1]);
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
      if (write(reports[1], &i, sizeof i) != sizeof i) _exit(2);
    }
  }
  close(reports[1]);
  int32_t finished = 0;
  while (finished < 60) ASSERT_EQ(read(reports[0], &finished, sizeof finished), sizeof finished);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(reports[0]);

  std::string printed = stderrOf([&] {
    SavedStore store(dir.file());
    int32_t count = store.getInt("count");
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
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    std::string pattern = (fs::temp_directory_path() / "savedstore-ro-XXXXXX").string();
    fs::path folder = mkdtemp(pattern.data());
    std::string path = (folder / "progress.db").string();
    { SavedStore(path).setInt("completa", 5); }
    std::string before = readBytes(path);
    chmod((lockFolder ? folder.string() : path).c_str(), lockFolder ? 0555 : 0444);
    int failed = 0;
    {
      SavedStore store(path);
      if (store.isPersistent()) failed |= 1;
      if (store.getInt("completa") != 5) failed |= 2;
      store.setInt("Track", 8);
      if (store.getInt("Track") != 8) failed |= 4;
    }
    if (readBytes(path) != before) failed |= 8;
    chmod(folder.c_str(), 0755);
    fs::remove_all(folder);
    _exit(failed);
  };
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
  const Case cases[] = {
      {"/games/mine.db", "/data", "/home/ana", "/games/mine.db"},
      {"", "/data", "/home/ana", "/data/racer/progress.db"},
      {std::nullopt, "/data", "/home/ana", "/data/racer/progress.db"},
      {std::nullopt, "relative/data", "/home/ana", "/home/ana/.local/share/racer/progress.db"},
      {std::nullopt, "", "/home/ana", "/home/ana/.local/share/racer/progress.db"},
      {std::nullopt, std::nullopt, "/home/ana", "/home/ana/.local/share/racer/progress.db"},
  };
  for (const Case& c : cases) {
    ScopedEnv store("RACER_STORE", c.store);
    ScopedEnv data("XDG_DATA_HOME", c.dataHome);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(SavedStore::defaultPath(), c.expected);
  }
}
