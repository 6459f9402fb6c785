#include "platform/store/SavedStore.hpp"

#include <fcntl.h>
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
#include "platform/store/web_store.hpp"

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

bool lacksPermission(int err) {
  return err == EACCES || err == EPERM;
}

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
      if (line.size() > MaxChars) line.replace(MaxChars, std::string::npos, "...");
      return line;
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
  // Lacking permission says nothing about the file itself: it is left exactly as it is.
  struct stat info;
  bool existed = lstat(path.c_str(), &info) == 0;
  if (!existed && errno != ENOENT) {
    int err = errno;
    std::string cause = lacksPermission(err) ? "a folder on its way cannot be entered: " : "";
    return {nullptr, Problem::Unusable,
            "cannot be reached (" + cause + std::strerror(err) + ") and is left untouched"};
  }
  std::string dir = folder.empty() ? "." : folder.string();
  if (existed) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && lacksPermission(errno)) {
      return {nullptr, Problem::Unusable,
              "cannot be opened for lack of permission (" + std::string(std::strerror(errno)) +
                  ") and is left untouched"};
    }
    if (fd >= 0) ::close(fd);
  } else if (access(dir.c_str(), W_OK | X_OK) != 0) {
    int err = errno;
    return {nullptr, Problem::Unusable,
            "cannot be created (folder " + dir + " cannot be written: " + std::strerror(err) + ")"};
  }

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    std::string why = describe(db, rc);
    if (existed) return failWith(db, Problem::Damaged, "cannot be opened (" + why + ")");
    return failWith(db, Problem::Unusable, "cannot be created (" + why + ")");
  }
  sqlite3_busy_timeout(db, BusyTimeoutMs);

  // The first read is where SQLite finds out whether the file is a database at all. The full
  // check, not the quick one: a key index out of step with its table passes the quick check,
  // and then a write lands where no read finds it. The store holds a few dozen keys, so the
  // full check costs next to nothing.
  std::vector<std::string> rows;
  if ((rc = queryTexts(db, "PRAGMA integrity_check", rows)) != SQLITE_OK) return failWith(db, rc);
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

// One key read back from a damaged store, with its value as lookUp would read it.
struct Salvaged {
  std::string key;
  std::optional<int64_t> ival;
  std::string sval;
};

// "file:" address of `path` that opens it as it is, without locks or a look at its journal.
std::string immutableUri(const std::string& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  std::string uri = "file://";
  for (unsigned char c : (ec ? fs::path(path) : absolute).string()) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain || (c != 0 && std::strchr("/._-~", c))) {
      uri += static_cast<char>(c);
    } else {
      constexpr const char* Hex = "0123456789ABCDEF";
      uri += {'%', Hex[c >> 4], Hex[c & 15]};
    }
  }
  return uri + "?immutable=1";
}

// Reads every key of a damaged store that can still be read: row by row in rowid order,
// stepping over the rows that live on unreadable pages. Leaves the file as it is.
class Salvage {
 public:
  explicit Salvage(const std::string& path) {
    int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    if (sqlite3_open_v2(immutableUri(path).c_str(), &db_, flags, nullptr) != SQLITE_OK) return;
    // A file shorter than its header claims is read as far as it goes instead of refused.
    sqlite3_exec(db_, "PRAGMA writable_schema=ON; PRAGMA cell_size_check=ON", nullptr, nullptr,
                 nullptr);
    // A file damaged in just the wrong way can send a read round in circles: give up in time.
    sqlite3_progress_handler(db_, 1000, &Salvage::outOfBudget, this);
    if (sqlite3_prepare_v2(db_,
                           "SELECT rowid, key, ival, sval FROM kv WHERE rowid >= ?1 ORDER BY rowid",
                           -1, &scan_, nullptr) == SQLITE_OK) {
      readByRowid();
    } else if (sqlite3_prepare_v2(db_, "SELECT NULL, key, ival, sval FROM kv", -1, &scan_,
                                  nullptr) == SQLITE_OK) {
      // A hand-made table without rowids: one pass, as far as it goes.
      while (sqlite3_step(scan_) == SQLITE_ROW) take();
    }
  }
  ~Salvage() {
    sqlite3_finalize(scan_);
    sqlite3_close_v2(db_);
  }
  Salvage(const Salvage&) = delete;
  Salvage& operator=(const Salvage&) = delete;

  std::vector<Salvaged> rows;

 private:
  // A fraction of a second of reading at most, and enough fresh starts to step over dozens of
  // damaged pages: far more than any store the game writes needs.
  static constexpr int BudgetTicks = 20000;
  static constexpr int MaxStarts = 4096;

  static int outOfBudget(void* self) { return ++static_cast<Salvage*>(self)->ticks_ > BudgetTicks; }
  bool outOfStarts() { return ++starts_ > MaxStarts; }

  void readByRowid() {
    int64_t from = std::numeric_limits<int64_t>::min();
    while (!outOfStarts()) {
      sqlite3_bind_int64(scan_, 1, from);
      int rc;
      bool last = false;
      while ((rc = sqlite3_step(scan_)) == SQLITE_ROW) {
        int64_t rowid = sqlite3_column_int64(scan_, 0);
        // Rows out of order come from a damaged tree; start again where the good ones ended.
        if (rowid < from) {
          rc = SQLITE_CORRUPT;
          break;
        }
        take();
        if ((last = rowid == std::numeric_limits<int64_t>::max())) break;
        from = rowid + 1;
      }
      sqlite3_reset(scan_);
      // Running out of time or memory ends the salvage; anything else is a row to step over.
      if (last || rc == SQLITE_DONE || rc == SQLITE_INTERRUPT || rc == SQLITE_NOMEM) return;
      std::optional<int64_t> next = nextReadable(from);
      if (!next) return;
      from = *next;
    }
  }

  // True when a read starting at `rowid` gets a first row in order, or finds there is none.
  bool readableFrom(int64_t rowid) {
    sqlite3_bind_int64(scan_, 1, rowid);
    int rc = sqlite3_step(scan_);
    bool readable =
        rc == SQLITE_DONE || (rc == SQLITE_ROW && sqlite3_column_int64(scan_, 0) >= rowid);
    sqlite3_reset(scan_);
    return readable;
  }

  // The first rowid after `from` where reading works again: leaps ahead until it does, then
  // narrows the leap down to where the unreadable rows end.
  std::optional<int64_t> nextReadable(int64_t from) {
    // Rowids span the whole 64-bit range, so the gaps between them are counted unsigned.
    auto gap = [](int64_t low, int64_t high) {
      return static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
    };
    auto ahead = [](int64_t at, uint64_t by) {
      return static_cast<int64_t>(static_cast<uint64_t>(at) + by);
    };
    int64_t bad = from;
    uint64_t leap = 1;
    int64_t good;
    for (;;) {
      if (gap(bad, std::numeric_limits<int64_t>::max()) < leap) return {};
      good = ahead(bad, leap);
      if (outOfStarts() || ticks_ > BudgetTicks) return {};
      if (readableFrom(good)) break;
      bad = good;
      leap *= 2;
    }
    while (gap(bad, good) > 1) {
      if (outOfStarts()) return {};
      int64_t mid = ahead(bad, gap(bad, good) / 2);
      (readableFrom(mid) ? good : bad) = mid;
    }
    return good;
  }

  void take() {
    if (sqlite3_column_type(scan_, 1) != SQLITE_TEXT) return;
    Salvaged row;
    row.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(scan_, 1)),
                   static_cast<size_t>(sqlite3_column_bytes(scan_, 1)));
    if (sqlite3_column_type(scan_, 2) == SQLITE_INTEGER) {
      row.ival = sqlite3_column_int64(scan_, 2);
    } else if (sqlite3_column_type(scan_, 3) == SQLITE_TEXT) {
      row.sval.assign(reinterpret_cast<const char*>(sqlite3_column_text(scan_, 3)),
                      static_cast<size_t>(sqlite3_column_bytes(scan_, 3)));
    } else {
      return;
    }
    rows.push_back(std::move(row));
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* scan_ = nullptr;
  int ticks_ = 0;
  int starts_ = 0;
};

// Writes `rows` through the store's upsert `put` in one transaction; returns how many keys
// the store holds afterwards.
int64_t restore(sqlite3* db, sqlite3_stmt* put, const std::vector<Salvaged>& rows) {
  if (!db || !put) return 0;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const Salvaged& row : rows) {
    sqlite3_bind_text64(put, 1, row.key.data(), row.key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (row.ival) {
      sqlite3_bind_int64(put, 2, *row.ival);
      sqlite3_bind_null(put, 3);
    } else {
      sqlite3_bind_null(put, 2);
      sqlite3_bind_text64(put, 3, row.sval.data(), row.sval.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    sqlite3_step(put);
    sqlite3_reset(put);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  int64_t count = 0;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM kv", -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    count = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  return count;
}

// "with the 3 keys that could still be read" and the like.
std::string keptKeys(int64_t count) {
  if (count == 0) return "with no key (none could be read)";
  return "with the " + std::to_string(count) + (count == 1 ? " key" : " keys") +
         " that could still be read";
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
      printLine(path_ + " " + first.why + "; playing on in memory, but " + NotSaved);
      return;
    case Problem::Damaged:
      break;
  }

  // Whatever can still be read is kept before the file goes aside.
  std::vector<Salvaged> kept = Salvage(path_).rows;
  std::string aside;
  if (std::error_code ec = moveAside(path_, aside)) {
    useMemory(nullptr, why);
    printLine(path_ + " " + first.why + " and could not be moved aside (" + ec.message() +
              "); playing on in memory " + keptKeys(restore(db_, put_, kept)) + ", but " +
              NotSaved);
    return;
  }
  std::string moved = path_ + " " + first.why + "; moved it to " + aside;
  Attempt fresh = openFile(path_);
  if (fresh.problem == Problem::None && adopt(fresh.db, why)) {
    persistent_ = true;
    printLine(moved + " and started a fresh store " + keptKeys(restore(db_, put_, kept)));
    return;
  }
  if (fresh.problem != Problem::None) {
    sqlite3_close_v2(fresh.db);
    why = "it " + fresh.why;
  }
  useMemory(nullptr, why);
  printLine(moved + ", but a fresh store cannot be made there (" + why +
            "); playing on in memory " + keptKeys(restore(db_, put_, kept)) + ", but " + NotSaved);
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

namespace {

// Copies every key of `from`'s kv table that can be read into `to`'s, skipping what fails.
void copyKeys(sqlite3* from, sqlite3* to) {
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* write = nullptr;
  if (sqlite3_prepare_v2(from, "SELECT key, ival, sval FROM kv", -1, &read, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(to, "INSERT OR REPLACE INTO kv(key, ival, sval) VALUES (?1, ?2, ?3)", -1,
                         &write, nullptr) == SQLITE_OK) {
    while (sqlite3_step(read) == SQLITE_ROW) {
      for (int i = 0; i < 3; ++i) sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
      sqlite3_step(write);
      sqlite3_reset(write);
    }
  }
  sqlite3_finalize(read);
  sqlite3_finalize(write);
}

}  // namespace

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
    // A file header that forbids writing (a newer file format) comes along with a page copy and
    // would make the memory store read-only too, losing every write of the run; then the keys
    // are copied one by one into a plain memory store instead.
    if (sqlite3_exec(db, "SAVEPOINT probe; CREATE TABLE probe(x); ROLLBACK TO probe; RELEASE probe",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(db);
      db = nullptr;
      rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_exec(db, CreateTable, nullptr, nullptr, nullptr);
      if (rc == SQLITE_OK) copyKeys(source, db);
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
  if (persistent_) persistStore();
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
