#pragma once
// platform/store: the one place the game keeps anything between runs. It knows no keys of its
// own and no structure beyond single integer or text values: the game names its keys and what
// they mean. It is not for content or settings files, which are read-only JSON.
//
// The persistent key-value store that holds the player's progress: text keys, 32-bit integer
// or text values, kept in one SQLite file. Every write is committed before it returns, so a
// crash or a kill never loses what was written before it. In a browser page the file is copied
// to the browser's persistent storage after every write (web_store.hpp).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

class SavedStore {
 public:
  // Opens (or creates) the store at `path`, creating missing folders. A damaged file (or one
  // that is no store) has every key that can still be read copied into a fresh store, and is
  // moved aside to "<path>.damaged-<n>" with one line on stderr naming both files and how many
  // keys were kept; nothing is deleted. A file this run lacks the permission to open is left
  // untouched. When no file can be written (no permission, read-only file or folder), the
  // store lives in memory for this run, starting from what the file held if it could be read,
  // with one line on stderr naming the cause. Never throws for any of these.
  explicit SavedStore(std::string path);
  ~SavedStore();
  SavedStore(const SavedStore&) = delete;
  SavedStore& operator=(const SavedStore&) = delete;

  // Integer stored under `key`, or `fallback` when the key is absent or holds a text (or, in a
  // hand-edited file, anything but a 32-bit integer).
  int32_t getInt(const std::string& key, int32_t fallback = 0) const;
  // Stores an integer under `key`, replacing any earlier value.
  void setInt(const std::string& key, int32_t value);
  // Text stored under `key`, or `fallback` when the key is absent or holds an integer.
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  // Stores a text under `key`, replacing any earlier value.
  void setString(const std::string& key, const std::string& value);
  // True when `key` holds a value of either kind.
  bool hasKey(const std::string& key) const;

  // The file in use; when isPersistent() is false, the file that could not be used.
  const std::string& path() const { return path_; }
  // True when writes reach the file at path(); false when this run's store lives in memory.
  bool isPersistent() const { return persistent_; }

  // Where the store lives unless told otherwise: $RACER_STORE if set, else
  // $XDG_DATA_HOME/racer/progress.db when that variable is an absolute path, else
  // ~/.local/share/racer/progress.db.
  static std::string defaultPath();

 private:
  using Stored = std::variant<int64_t, std::string>;

  // Takes ownership of `db` (which holds the kv table) and prepares the cached statements;
  // false, with `db` closed and the reason in `why`, when they cannot be prepared.
  bool adopt(sqlite3* db, std::string& why);
  // Moves to an empty store in memory, or a copy of `source` (closed afterwards) if given.
  void useMemory(sqlite3* source, std::string& why);
  // What `key` holds, if anything.
  std::optional<Stored> lookUp(const std::string& key) const;
  // Writes exactly one of `ival` and `sval` under `key`.
  void write(const std::string& key, const int32_t* ival, const std::string* sval);
  // Prints the first failed read or write of this run to stderr; later ones stay quiet.
  void reportFailure(const char* doing, const std::string& key) const;
  void close();

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;  // SELECT ival, sval FROM kv WHERE key = ?1
  sqlite3_stmt* put_ = nullptr;  // upsert of (key, ival, sval)
  bool persistent_ = false;
  mutable bool failureReported_ = false;
};
