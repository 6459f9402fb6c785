#include "platform/store/SavedStore.hpp"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/core/log.hpp"

namespace fs = std::filesystem;

namespace {

// Exactly one of ival and sval is set; the key is the only index the game ever needs.
constexpr const char* CreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, ival INTEGER, sval TEXT, "
    "CHECK ((ival IS NULL) <> (sval IS NULL)))";
const std::vector<std::string> Columns = {"key", "ival", "sval"};

// A second copy of the game writing at the same moment holds the lock only for one commit.
constexpr int BusyTimeoutMs = 2000;

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* SideFiles[] = {"-journal", "-wal", "-shm"};

// What stands between a file and its use as the store.
enum class Problem {
  None,        // usable as it is
  Damaged,     // not a sound store: move it aside and start afresh
  Unwritable,  // a sound store that this run cannot write to
  Unusable,    // cannot be used, but is not known to be damaged: leave it alone
};

struct Attempt {
  sqlite3* db = nullptr;  // open unless the problem is Damaged or Unusable
  Problem problem = Problem::None;
  std::string why;  // completes "<path> ...", e.g. "is damaged (file is not a database)"
};

std::string describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  int err = db ? sqlite3_system_errno(db) : 0;
  if ((rc & 0xff) == SQLITE_CANTOPEN && err != 0) text += std::string(": ") + std::strerror(err);
  return text;
}

bool meansDamaged(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs a query whose first column is text and collects that column.
int queryTexts(sqlite3* db, const char* sql, std::vector<std::string>& out) {
  out.clear();
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The first problem an integrity check reports, cut to fit the one line the player sees.
std::string firstFinding(const std::vector<std::string>& rows) {
  constexpr size_t MaxChars = 120;
  for (const std::string& row : rows) {
    size_t start = 0;
    while (start < row.size()) {
      size_t end = std::min(row.find('\n', start), row.size());
      std::string line = row.substr(start, end - start);
      start = end + 1;
      if (line.empty() || line.starts_with("***")) continue;  // "*** in database main ***"
      return line.size() > MaxChars ? line.substr(0, MaxChars) + "..." : line;
    }
  }
  return "no finding given";
}

Attempt failWith(sqlite3* db, Problem problem, std::string why) {
  sqlite3_close_v2(db);
  return {nullptr, problem, std::move(why)};
}

Attempt failWith(sqlite3* db, int rc) {
  return meansDamaged(rc)
             ? failWith(db, Problem::Damaged, "is damaged (" + describe(db, rc) + ")")
             : failWith(db, Problem::Unusable, "cannot be read (" + describe(db, rc) + ")");
}

// Opens `path` and checks that it is a sound store (or an empty file that becomes one).
Attempt openFile(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    return {nullptr, Problem::Unusable,
            "cannot be created (folder " + folder.string() + ": " + ec.message() + ")"};
  }
  struct stat info;
  bool existed = lstat(path.c_str(), &info) == 0;

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string why = describe(db, rc);
    if (existed) return failWith(db, Problem::Damaged, "cannot be opened (" + why + ")");
    return failWith(db, Problem::Unusable, "cannot be created (" + why + ")");
  }
  sqlite3_busy_timeout(db, BusyTimeoutMs);

  // The first read is where SQLite finds out whether the file is a database at all.
  std::vector<std::string> rows;
  if ((rc = queryTexts(db, "PRAGMA quick_check", rows)) != SQLITE_OK) return failWith(db, rc);
  if (rows.empty() || rows.front() != "ok") {
    return failWith(db, Problem::Damaged, "fails its integrity check (" + firstFinding(rows) + ")");
  }
  if ((rc = queryTexts(db, "SELECT name FROM pragma_table_info('kv') ORDER BY cid", rows))) {
    return failWith(db, rc);
  }
  bool hasTable = !rows.empty();
  if (hasTable && rows != Columns) {
    std::string found;
    for (const std::string& name : rows) found += (found.empty() ? "" : ", ") + name;
    return failWith(db, Problem::Damaged,
                    "is not a progress store (its kv table has columns " + found + ")");
  }
  if (!hasTable) {
    if ((rc = queryTexts(db, "SELECT name FROM sqlite_schema", rows))) return failWith(db, rc);
    if (!rows.empty()) {
      return failWith(db, Problem::Damaged,
                      "is not a progress store (it holds other tables, such as " + rows.front() +
                          ", and no kv table)");
    }
  }

  // Journals are made in the folder, so a writable file in a read-only folder is no better.
  std::string dir = folder.empty() ? "." : folder.string();
  if (sqlite3_db_readonly(db, "main") == 1) return {db, Problem::Unwritable, "is read-only"};
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    int err = errno;
    return {db, Problem::Unwritable,
            "is in a folder that cannot be written (" + std::string(std::strerror(err)) + ")"};
  }

  // A rollback journal synced on every commit: once a write returns, neither a kill nor a
  // power cut takes it back, and the store stays a single self-contained file.
  for (const char* sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL", CreateTable}) {
    if ((rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
      return meansDamaged(rc)
                 ? failWith(db, rc)
                 : failWith(db, Problem::Unusable, "cannot be written (" + describe(db, rc) + ")");
    }
  }
  return {db, Problem::None, {}};
}

// Renames `path` (and any journal beside it) to the first free "<path>.damaged-<n>".
std::error_code moveAside(const std::string& path, std::string& aside) {
  for (int n = 1;; ++n) {
    aside = path + ".damaged-" + std::to_string(n);
    struct stat info;
    if (lstat(aside.c_str(), &info) == 0) continue;
    if (errno != ENOENT) return {errno, std::generic_category()};
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) return ec;
    for (const char* suffix : SideFiles) {
      if (lstat((path + suffix).c_str(), &info) == 0) fs::rename(path + suffix, aside + suffix, ec);
    }
    return {};
  }
}

void printLine(const std::string& line) {
  logWarning("Saved progress", line);
}

const std::string NotSaved = "progress of this run will not be saved";

}  // namespace

SavedStore::SavedStore(std::string path) : path_(std::move(path)) {
  Attempt first = openFile(path_);
  std::string why;
  switch (first.problem) {
    case Problem::None:
      if (adopt(first.db, why)) {
        persistent_ = true;
      } else {
        useMemory(nullptr, why);
        printLine(path_ + " cannot be used (" + why + "); " + NotSaved);
      }
      return;
    case Problem::Unwritable:
      useMemory(first.db, why);
      printLine(path_ + " " + first.why + "; playing on from what it holds, but " + NotSaved);
      return;
    case Problem::Unusable:
      useMemory(nullptr, why);
      printLine(path_ + " " + first.why + "; " + NotSaved);
      return;
    case Problem::Damaged:
      break;
  }

  std::string aside;
  if (std::error_code ec = moveAside(path_, aside)) {
    useMemory(nullptr, why);
    printLine(path_ + " " + first.why + " and could not be moved aside (" + ec.message() + "); " +
              NotSaved);
    return;
  }
  std::string moved = path_ + " " + first.why + "; moved it to " + aside;
  Attempt fresh = openFile(path_);
  if (fresh.problem == Problem::None && adopt(fresh.db, why)) {
    persistent_ = true;
    printLine(moved + " and started a fresh store");
    return;
  }
  if (fresh.problem != Problem::None) {
    sqlite3_close_v2(fresh.db);
    why = "it " + fresh.why;
  }
  useMemory(nullptr, why);
  printLine(moved + ", but a fresh store cannot be made there (" + why + "); " + NotSaved);
}

SavedStore::~SavedStore() {
  close();
}

void SavedStore::close() {
  sqlite3_finalize(get_);
  sqlite3_finalize(put_);
  sqlite3_close_v2(db_);
  get_ = put_ = nullptr;
  db_ = nullptr;
}

bool SavedStore::adopt(sqlite3* db, std::string& why) {
  db_ = db;
  const unsigned flags = SQLITE_PREPARE_PERSISTENT;
  int rc = sqlite3_prepare_v3(db_, "SELECT ival, sval FROM kv WHERE key = ?1", -1, flags, &get_,
                              nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO kv(key, ival, sval) VALUES (?1, ?2, ?3) ON CONFLICT(key) "
                            "DO UPDATE SET ival = excluded.ival, sval = excluded.sval",
                            -1, flags, &put_, nullptr);
  }
  if (rc == SQLITE_OK) return true;
  why = describe(db_, rc);
  close();
  return false;
}

void SavedStore::useMemory(sqlite3* source, std::string& why) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK && source) {
    // What the file held is only copied if the whole copy succeeds; otherwise start empty.
    sqlite3_backup* copy = sqlite3_backup_init(db, "main", source, "main");
    if (copy) sqlite3_backup_step(copy, -1);
    if (!copy || sqlite3_backup_finish(copy) != SQLITE_OK) {
      sqlite3_exec(db, "DROP TABLE IF EXISTS kv", nullptr, nullptr, nullptr);
    }
  }
  sqlite3_close_v2(source);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, CreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    // Without even memory every read gives its fallback and writes are dropped.
    why = describe(db, rc);
    sqlite3_close_v2(db);
    return;
  }
  adopt(db, why);
}

std::optional<SavedStore::Stored> SavedStore::lookUp(const std::string& key) const {
  if (!get_) return std::nullopt;
  std::optional<Stored> found;
  sqlite3_bind_text64(get_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  int rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW) {
    if (sqlite3_column_type(get_, 0) == SQLITE_INTEGER) {
      found = sqlite3_column_int64(get_, 0);
    } else if (sqlite3_column_type(get_, 1) == SQLITE_TEXT) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 1));
      found = std::string(text, static_cast<size_t>(sqlite3_column_bytes(get_, 1)));
    }
  } else if (rc != SQLITE_DONE) {
    reportFailure("reading", key);
  }
  // Resetting at once ends the read, so no lock on the file outlives this call.
  sqlite3_reset(get_);
  return found;
}

void SavedStore::write(const std::string& key, const int32_t* ival, const std::string* sval) {
  if (!put_) return;
  sqlite3_bind_text64(put_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (ival) {
    sqlite3_bind_int(put_, 2, *ival);
  } else {
    sqlite3_bind_null(put_, 2);
  }
  if (sval) {
    sqlite3_bind_text64(put_, 3, sval->data(), sval->size(), SQLITE_STATIC, SQLITE_UTF8);
  } else {
    sqlite3_bind_null(put_, 3);
  }
  if (sqlite3_step(put_) != SQLITE_DONE) reportFailure("writing", key);
  sqlite3_reset(put_);
}

void SavedStore::reportFailure(const char* doing, const std::string& key) const {
  if (failureReported_) return;
  failureReported_ = true;
  printLine(path_ + ": " + doing + " key \"" + key + "\" failed (" + sqlite3_errmsg(db_) +
            "); further failures of this run are not reported");
}

int32_t SavedStore::getInt(const std::string& key, int32_t fallback) const {
  std::optional<Stored> v = lookUp(key);
  const int64_t* i = v ? std::get_if<int64_t>(&*v) : nullptr;
  if (!i || *i < std::numeric_limits<int32_t>::min() || *i > std::numeric_limits<int32_t>::max()) {
    return fallback;
  }
  return static_cast<int32_t>(*i);
}

void SavedStore::setInt(const std::string& key, int32_t value) {
  write(key, &value, nullptr);
}

std::string SavedStore::getString(const std::string& key, const std::string& fallback) const {
  std::optional<Stored> v = lookUp(key);
  const std::string* s = v ? std::get_if<std::string>(&*v) : nullptr;
  return s ? *s : fallback;
}

void SavedStore::setString(const std::string& key, const std::string& value) {
  write(key, nullptr, &value);
}

bool SavedStore::hasKey(const std::string& key) const {
  return lookUp(key).has_value();
}

std::string SavedStore::defaultPath() {
  if (const char* store = std::getenv("RACER_STORE"); store && *store) return store;
  // Relative values of XDG_DATA_HOME are invalid by the XDG rules and are ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    return (fs::path(data) / "racer" / "progress.db").string();
  }
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  return (fs::path(home) / ".local" / "share" / "racer" / "progress.db").string();
}
