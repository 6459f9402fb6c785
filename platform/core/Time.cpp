#include "platform/core/Time.hpp"

void Random::seed(uint64_t s) {
  // splitmix64 spreads any seed (0 included) over the whole state.
  uint64_t z = s + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  state_ = (z ^ (z >> 31)) | 1;
}

uint64_t Random::next() {
  // xorshift64*
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return state_ * 0x2545F4914F6CDD1Dull;
}

float Random::value() {
  // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
  return static_cast<float>(next() >> 40) / 16777215.0f;
}

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(next() % span));
}
