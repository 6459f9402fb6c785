/*
 * Generates and shapes signals sample by sample at the fixed Rate. The oscillators, filters, delay
 * and reverb keep their state between calls, so one instance serves one voice or channel and has
 * to be called once per output sample, in order. The functions at the end mix, measure, scale and
 * fade whole signals.
 */
#include "tools/sound/synth.hpp"

#include <algorithm>
#include <cmath>

namespace snd {

long samples(float seconds) {
  return std::lround(seconds * Rate);
}

float midiHz(float note) {
  return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

float Noise::white() {
  // xorshift32: fast, and the same on every machine.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The top 24 bits fit a float exactly, so the result runs from -1 to just below 1.
  return (state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

namespace {
// Polynomial band-limited step correction at phase t for phase increment dt.
float polyBlep(float t, float dt) {
  // Just after the step the correction climbs from -1 at t = 0 to 0 at t = dt; just before the
  // step it climbs from 0 to 1. Elsewhere it is 0, so only samples within dt of a step change.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}
}  // namespace

float Osc::advance(float hz) {
  const float p = phase_;
  phase_ += hz / Rate;
  phase_ -= std::floor(phase_);
  return p;
}

float Osc::sine(float hz) {
  return std::sin(TwoPi * advance(hz));
}

float Osc::saw(float hz) {
  const float dt = hz / Rate;
  const float p = advance(hz);
  return 2 * p - 1 - polyBlep(p, dt);
}

float Osc::square(float hz, float width) {
  const float dt = hz / Rate;
  const float p = advance(hz);
  float v = p < width ? 1.0f : -1.0f;
  v += polyBlep(p, dt);
  // q is the phase since the falling edge, wrapped into 0..1: with width 0.25, p = 0.1 gives -0.15
  // and then 0.85.
  float q = p - width;
  q -= std::floor(q);
  v -= polyBlep(q, dt);
  // Centred on zero whatever the width, so narrow pulses add no offset.
  return v - (2 * width - 1);
}

void Biquad::setCoefficients(float b0, float b1, float b2, float a0, float a1, float a2) {
  b0_ = b0 / a0;
  b1_ = b1 / a0;
  b2_ = b2 / a0;
  a1_ = a1 / a0;
  a2_ = a2 / a0;
}

void Biquad::setLowpass(float hz, float q) {
  // The clamp keeps the corner between 10 Hz and 19845 Hz, below half the sample rate, where the
  // formulas hold.
  const float w = TwoPi * std::clamp(hz, 10.0f, Rate * 0.45f) / Rate;
  const float c = std::cos(w), alpha = std::sin(w) / (2 * q);
  setCoefficients((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setHighpass(float hz, float q) {
  const float w = TwoPi * std::clamp(hz, 10.0f, Rate * 0.45f) / Rate;
  const float c = std::cos(w), alpha = std::sin(w) / (2 * q);
  setCoefficients((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void Biquad::setBandpass(float hz, float q) {
  const float w = TwoPi * std::clamp(hz, 10.0f, Rate * 0.45f) / Rate;
  const float c = std::cos(w), alpha = std::sin(w) / (2 * q);
  setCoefficients(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

float Biquad::process(float x) {
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

// The release starts from the level reached at held, not from sustain: with attack 0.1 s and held
// 0.05 s it falls from 0.5. An attack of 0 starts at full level without a division.
float adsr(float t, float held, float attack, float decay, float sustain, float release) {
  auto level = [&](float u) {
    if (u < attack) return u / attack;
    return sustain + (1 - sustain) * std::exp(-(u - attack) / std::max(decay, 1e-4f));
  };
  if (t < 0) return 0;
  if (t < held) return level(t);
  const float r = (t - held) / std::max(release, 1e-4f);
  return r >= 1 ? 0 : level(held) * (1 - r);
}

Delay::Delay(long length, float feedback, float wet)
    : line_(static_cast<size_t>(std::max(1L, length)), 0.0f), feedback_(feedback), wet_(wet) {}

float Delay::process(float x) {
  // The slot was written line_.size() calls ago; it must be read before x replaces it.
  const float echo = line_[pos_];
  line_[pos_] = x + echo * feedback_;
  pos_ = (pos_ + 1) % line_.size();
  return x + echo * wet_;
}

Reverb::Reverb(float size, float damp, float wet, int spread)
    : feedback_(0.7f + 0.28f * size), damp_(damp), wet_(wet) {
  // Mutually prime lengths (at 44.1 kHz) keep the echoes from lining up into a buzz.
  for (int len : {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617}) {
    combs_.push_back({std::vector<float>(static_cast<size_t>(len + spread), 0.0f)});
  }
  for (int len : {556, 441, 341, 225}) {
    allPasses_.push_back({std::vector<float>(static_cast<size_t>(len + spread), 0.0f)});
  }
}

float Reverb::process(float x) {
  const float in = x * 0.015f;
  float out = 0;
  for (Comb& c : combs_) {
    const float y = c.line[c.pos];
    // A one-pole low-pass inside the feedback loop, so with damp above 0 the echo loses treble on
    // each round.
    c.store = y * (1 - damp_) + c.store * damp_;
    c.line[c.pos] = in + c.store * feedback_;
    c.pos = (c.pos + 1) % c.line.size();
    out += y;
  }
  for (AllPass& a : allPasses_) {
    const float b = a.line[a.pos];
    a.line[a.pos] = out + b * 0.5f;
    a.pos = (a.pos + 1) % a.line.size();
    out = b - out;
  }
  return x + out * wet_;
}

void addAt(Signal& dst, const Signal& src, long offset, float gain, bool wrap) {
  const long n = static_cast<long>(dst.size());
  for (size_t i = 0; i < src.size(); ++i) {
    long j = offset + static_cast<long>(i);
    if (wrap) {
      // The remainder of a negative j is negative in C++, hence the second step: with n = 10, j =
      // -1 becomes 9.
      j = ((j % n) + n) % n;
    } else if (j < 0 || j >= n) {
      continue;
    }
    dst[static_cast<size_t>(j)] += src[i] * gain;
  }
}

float peak(const Signal& s) {
  float p = 0;
  for (float x : s) p = std::max(p, std::abs(x));
  return p;
}

float rms(const Signal& s) {
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / s.size()));
}

void normalize(Signal& s, float target) {
  const float p = peak(s);
  if (p <= 0) return;
  for (float& x : s) x *= target / p;
}

void fadeOut(Signal& s, float seconds) {
  const long size = static_cast<long>(s.size());
  const long n = std::min(size, samples(seconds));
  // Counts back from the end: with n = 4 the last four samples are scaled by 0.75, 0.5, 0.25 and
  // 0.
  for (long i = 0; i < n; ++i) s[static_cast<size_t>(size - 1 - i)] *= static_cast<float>(i) / n;
}

}  // namespace snd
