// Small synthesis kit for the game's sounds: oscillators, noise, filters, envelopes and effects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace snd {

constexpr int Rate = 44100;
constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2 * Pi;

using Signal = std::vector<float>;

// Seconds to a whole number of samples.
long samples(float seconds);
// Frequency in Hz of a MIDI note number (69 = A 440 Hz).
float midiHz(float note);

// Deterministic white noise.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  // Next value in -1..1.
  float white();
  // Next value in 0..1.
  float uniform() { return 0.5f * (white() + 1); }

 private:
  uint32_t state_;
};

// Band-limited oscillator; each call advances the phase by one sample at frequency hz.
class Osc {
 public:
  // Starting phase in cycles; only its fraction matters.
  explicit Osc(float phase = 0) : phase_(phase - static_cast<float>(static_cast<long>(phase))) {}
  float sine(float hz);
  float saw(float hz);
  float square(float hz, float width = 0.5f);

 private:
  float advance(float hz);
  float phase_;
};

// Second-order filter from the usual cookbook formulas; set* may be called every sample.
class Biquad {
 public:
  void setLowpass(float hz, float q);
  void setHighpass(float hz, float q);
  // Band-pass with 0 dB gain at the centre.
  void setBandpass(float hz, float q);
  float process(float x);

 private:
  void setCoefficients(float b0, float b1, float b2, float a0, float a1, float a2);
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Linear attack, exponential-ish decay to the sustain level while held, linear release after
// held seconds. t is seconds since the note started.
float adsr(float t, float held, float attack, float decay, float sustain, float release);

// Feedback delay line with a dry/wet mix.
class Delay {
 public:
  Delay(long length, float feedback, float wet);
  float process(float x);

 private:
  std::vector<float> line_;
  size_t pos_ = 0;
  float feedback_, wet_;
};

// Compact room reverb: parallel damped combs into series all-passes.
class Reverb {
 public:
  // size 0..1 stretches the tail; damp 0..1 darkens it; spread shifts the delay lengths so two
  // instances make a stereo pair.
  Reverb(float size, float damp, float wet, int spread = 0);
  float process(float x);

 private:
  struct Comb {
    std::vector<float> line;
    size_t pos = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> line;
    size_t pos = 0;
  };
  std::vector<Comb> combs_;
  std::vector<AllPass> allPasses_;
  float feedback_, damp_, wet_;
};

// Adds src into dst starting at offset, times gain; with wrap, what runs past the end continues
// at the start, so sounds of a loop ring across its seam.
void addAt(Signal& dst, const Signal& src, long offset, float gain, bool wrap);
float peak(const Signal& s);
float rms(const Signal& s);
// Scales so that the largest magnitude is target.
void normalize(Signal& s, float target);
// Linear fade to silence over the last seconds.
void fadeOut(Signal& s, float seconds);

// Runs a stateful per-sample process over a loop twice and keeps the second pass, so the
// process's state at the start already holds what the end of the loop left in it.
template <typename Process>
void processLooped(Signal& s, Process&& process) {
  for (float x : s) process(x);
  for (float& x : s) x = process(x);
}

}  // namespace snd
