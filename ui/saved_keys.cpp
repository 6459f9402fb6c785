/*
 * Reads the keys that one scene leaves for the next. The three named readers each supply a
 * default, a test and a wording to readCheckedInt, which alone decides between the stored value
 * and the default.
 */
#include "ui/saved_keys.hpp"

#include <limits>

#include "platform/core/log.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"

namespace {
constexpr int LastTrack = 12;
}  // namespace

int32_t readCheckedInt(SavedStore& store, const std::string& key, int32_t fallback,
                       const std::function<bool(int32_t)>& valid, const std::string& expected) {
  // An absent key is normal: no log line, and nothing is written.
  if (!store.hasKey(key)) return fallback;
  // A text (or a number past 32 bits) reads as the lowest integer, which no key here accepts.
  constexpr int32_t NotANumber = std::numeric_limits<int32_t>::min();
  const int32_t value = store.getInt(key, NotANumber);
  // The marker is ruled out first, so `valid` is never called with it.
  if (value != NotANumber && valid(value)) return value;
  const std::string found = value == NotANumber ? std::string("a value that is not a whole number")
                                                : std::to_string(value);
  logError(store.path(), "key \"" + key + "\": " + found + " is not " + expected + "; using " +
                             std::to_string(fallback));
  store.setInt(key, fallback);
  return fallback;
}

int32_t readTrackBit(SavedStore& store) {
  return readCheckedInt(
      store, names::Track, names::TrackDefault,
      [](int32_t v) {
        if (v == 0) return true;
        // A value must equal one single bit: 8 matches track 3, while 6 (tracks 1 and 2 together)
        // matches none and is refused.
        for (int n = 0; n <= LastTrack; ++n)
          if (v == names::trackBit(n)) return true;
        return false;
      },
      "a track bit (0, or 2 to the power of a track number from 0 to 12)");
}

int32_t readTrackLog(SavedStore& store, int levels) {
  return readCheckedInt(
      store, names::TrackLog, names::TrackLogDefault,
      [levels](int32_t v) { return v >= 1 && v <= levels; },
      "a track number from 1 to " + std::to_string(levels));
}

// `exists` runs at most once per call, and not at all when the key is absent or holds no whole
// number.
int32_t readCar(SavedStore& store, const std::function<bool(int32_t)>& exists) {
  return readCheckedInt(store, names::Car, names::CarDefault, exists,
                        "the number of a vehicle in this race");
}
