/*
 * Turns integers into repeatable pseudo-random fractions and builds smooth noise from them. The
 * integer hash feeds everything else: valueNoise blends the hashes of four lattice corners, and
 * fbm sums that over octaves. Rng instead hashes its own state again, so its results depend on the
 * order of calls.
 */
#include "tools/art/noise.hpp"

#include <cmath>

namespace art {

uint32_t hash32(uint32_t v, uint32_t seed) {
  uint32_t h = v * 0x9e3779b1u ^ (seed + 0x7f4a7c15u);
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

float hash01(uint32_t v, uint32_t seed) {
  // Keeping the top 24 bits lets a float hold the number exactly, so the result stays below 1.
  return (hash32(v, seed) >> 8) * (1.0f / 16777216.0f);
}

float hash2(int x, int y, uint32_t seed) {
  return hash01(static_cast<uint32_t>(x) * 0x27d4eb2du ^ hash32(static_cast<uint32_t>(y), seed),
                seed);
}

float Rng::next() {
  state_ = hash32(state_, 0xa511e9b3u);
  return (state_ >> 8) * (1.0f / 16777216.0f);
}

float valueNoise(float x, float y, uint32_t seed, int periodX, int periodY) {
  const float fx = std::floor(x), fy = std::floor(y);
  int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  int x1 = x0 + 1, y1 = y0 + 1;
  if (periodX > 0) {
    // The second modulo handles negative cells: with a period of 4, cell -1 becomes 3.
    x0 = ((x0 % periodX) + periodX) % periodX;
    x1 = ((x1 % periodX) + periodX) % periodX;
  }
  if (periodY > 0) {
    y0 = ((y0 % periodY) + periodY) % periodY;
    y1 = ((y1 % periodY) + periodY) % periodY;
  }
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
  ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
  const float a = hash2(x0, y0, seed), b = hash2(x1, y0, seed);
  const float c = hash2(x0, y1, seed), d = hash2(x1, y1, seed);
  const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
  return top + (bottom - top) * ty;
}

float fbm(float x, float y, int octaves, uint32_t seed, int periodX, int periodY, float gain) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * valueNoise(x, y, seed + 1013u * o, periodX, periodY);
    norm += amp;
    amp *= gain;
    x *= 2;
    y *= 2;
    // Periods double along with the frequency; otherwise finer octaves would repeat several times
    // within one tile.
    periodX *= 2;
    periodY *= 2;
  }
  return sum / norm;
}

}  // namespace art
