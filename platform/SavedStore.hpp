#pragma once
// The persistent key-value store that holds the player's progress: text keys, 32-bit integer
// or text values, kept in one SQLite file. Every write is committed before it returns, so a
// crash or a kill never loses what was written before it.

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;

class SavedStore {
 public:
  // Opens (or creates) the store at `path`, creating missing folders. A file that cannot be
  // opened or is damaged is moved aside to "<path>.damaged-<n>" with one line on stderr naming
  // both files, and a fresh store is used; nothing is deleted.
  explicit SavedStore(std::string path);
  ~SavedStore();
  SavedStore(const SavedStore&) = delete;
  SavedStore& operator=(const SavedStore&) = delete;

  // Integer stored under `key`, or `fallback` when the key is absent or holds a text.
  int32_t getInt(const std::string& key, int32_t fallback = 0) const;
  // Stores an integer under `key`, replacing any earlier value.
  void setInt(const std::string& key, int32_t value);
  // Text stored under `key`, or `fallback` when the key is absent or holds an integer.
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  // Stores a text under `key`, replacing any earlier value.
  void setString(const std::string& key, const std::string& value);
  // True when `key` holds a value of either kind.
  bool hasKey(const std::string& key) const;

  // The file in use.
  const std::string& path() const { return path_; }

  // Where the store lives unless told otherwise: $RACER_STORE if set, else
  // $XDG_DATA_HOME/racer/progress.db, else ~/.local/share/racer/progress.db.
  static std::string defaultPath();

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
};
