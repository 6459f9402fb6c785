// The saved store: whatever bytes lie in the store's place, opening it never fails, every key
// that can be listed reads back without harm, a store that says it saves does save, and a file
// moved aside is the very file that was there.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/store/SavedStore.hpp"

namespace fs = std::filesystem;

namespace {

fs::path folder;

// A folder of this process's own, in memory where the machine offers it: the store syncs
// every write.
void makeFolder() {
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "racer-store-fuzz-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  folder = pattern;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(folder, ec);
  });
}

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The keys a plain query can list from the file, read as it is.
std::vector<std::string> listedKeys(const std::string& path) {
  std::vector<std::string> keys;
  sqlite3* db = nullptr;
  std::string uri = "file:" + path + "?immutable=1";
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
      SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key FROM kv LIMIT 10000", -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        const void* key = sqlite3_column_blob(stmt, 0);
        int bytes = sqlite3_column_bytes(stmt, 0);
        keys.emplace_back(key ? static_cast<const char*>(key) : "", static_cast<size_t>(bytes));
      }
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close_v2(db);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeFolder();
  setLogSink([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) fs::remove_all(e, ec);
  const std::string path = (folder / "progress.db").string();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary) << bytes;

  std::vector<std::string> keys = listedKeys(path);
  for (const char* key : {"completa", "Track", "Car", "OpenMenu", "TrackLog"}) keys.push_back(key);
  {
    SavedStore store(path);
    for (const std::string& key : keys) {
      store.hasKey(key);
      store.getInt(key, -1);
      store.getString(key, "absent");
    }
    store.setInt("FuzzCheck", 7);
    if (store.getInt("FuzzCheck") != 7) std::abort();
    if (store.isPersistent() && SavedStore(path).getInt("FuzzCheck") != 7) std::abort();
  }
  if (fs::exists(path + ".damaged-1") && readBytes(path + ".damaged-1") != bytes) std::abort();
  return 0;
}
