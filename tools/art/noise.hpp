// Deterministic hashing and noise, so that every run draws the same pictures.
#pragma once

#include <cstdint>

namespace art {

// Well-mixed 32-bit hash of a value and a seed.
uint32_t hash32(uint32_t v, uint32_t seed);
// Hash mapped to 0..1.
float hash01(uint32_t v, uint32_t seed);
// Hash of a lattice point mapped to 0..1.
float hash2(int x, int y, uint32_t seed);

// Small deterministic random source for scattering details.
class Rng {
 public:
  explicit Rng(uint32_t seed) : state_(seed) {}
  // Next value in 0..1.
  float next();
  // Next value in lo..hi.
  float range(float lo, float hi) { return lo + (hi - lo) * next(); }

 private:
  uint32_t state_;
};

// Smooth value noise in 0..1 at (x, y) in lattice units; it repeats every periodX by periodY
// lattice cells when those are positive, which makes textures tile.
float valueNoise(float x, float y, uint32_t seed, int periodX = 0, int periodY = 0);
// Sum of octaves of value noise (each twice the frequency, gain times the amplitude), in 0..1.
float fbm(float x, float y, int octaves, uint32_t seed, int periodX = 0, int periodY = 0,
          float gain = 0.5f);

}  // namespace art
