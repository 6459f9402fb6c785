#pragma once
// Small numbers for C++ types, so lookups by type (a module of the engine, a component of an
// object) can keep their answers in plain arrays instead of repeating a dynamic_cast scan.

#include <atomic>
#include <cstddef>

namespace type_slot {

// The next number to hand out; only typeSlot uses it.
inline std::atomic<size_t> next{0};

}  // namespace type_slot

// The number of type T: the same for the whole program, distinct for each type asked about,
// counted from 0 in the order types are first asked about. Any thread.
template <class T>
size_t typeSlot() {
  static const size_t slot = type_slot::next++;
  return slot;
}
