#include "tools/sound/music.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace snd {

namespace {

// 150 beats per minute: a sixteenth note is exactly 4410 samples.
constexpr long Sixteenth = Rate * 60 / 150 / 4;
constexpr long Bar = 16 * Sixteenth;
constexpr int Bars = 16;
constexpr long Length = Bars * Bar;

struct Chord {
  int root;                  // bass note (MIDI)
  std::array<int, 3> tones;  // voicing of the pad and arpeggio
};

// A minor: Am F C G twice, then F G Em Am and F G Am E, whose E leads back to the top.
const Chord Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, C{48, {55, 60, 64}}, G{43, {55, 59, 62}},
    Em{40, {55, 59, 64}}, E{40, {56, 59, 64}};
const std::array<Chord, Bars> Progression = {Am, F, C, G, Am, F, C, G, F, G, Em, Am, F, G, Am, E};

struct Note {
  int bar, start, length, pitch;  // start and length in eighth notes
};

// The lead tune: a phrase over the first progression, played twice with a new ending, then a
// climbing answer over the second half.
const Note Tune[] = {
    {0, 0, 1, 69},  {0, 1, 1, 72},  {0, 2, 2, 76},  {0, 4, 1, 74},  {0, 5, 1, 72},  {0, 6, 2, 76},
    {1, 0, 2, 77},  {1, 2, 1, 76},  {1, 3, 1, 72},  {1, 4, 3, 69},  {2, 0, 1, 67},  {2, 1, 1, 72},
    {2, 2, 2, 76},  {2, 4, 2, 79},  {2, 6, 2, 76},  {3, 0, 3, 74},  {3, 3, 1, 71},  {3, 4, 2, 67},
    {3, 6, 1, 71},  {3, 7, 1, 74},  {4, 0, 1, 69},  {4, 1, 1, 72},  {4, 2, 2, 76},  {4, 4, 1, 74},
    {4, 5, 1, 72},  {4, 6, 2, 76},  {5, 0, 2, 77},  {5, 2, 1, 76},  {5, 3, 1, 72},  {5, 4, 3, 69},
    {6, 0, 1, 67},  {6, 1, 1, 72},  {6, 2, 2, 76},  {6, 4, 2, 79},  {6, 6, 2, 76},  {7, 0, 2, 74},
    {7, 2, 2, 76},  {7, 4, 2, 77},  {7, 6, 2, 79},  {8, 0, 2, 81},  {8, 2, 1, 79},  {8, 3, 1, 77},
    {8, 4, 2, 76},  {8, 6, 2, 77},  {9, 0, 2, 79},  {9, 2, 1, 77},  {9, 3, 1, 76},  {9, 4, 2, 74},
    {9, 6, 2, 71},  {10, 0, 1, 76}, {10, 1, 1, 79}, {10, 2, 2, 83}, {10, 4, 1, 81}, {10, 5, 1, 79},
    {10, 6, 2, 76}, {11, 0, 4, 81}, {11, 4, 2, 76}, {11, 6, 2, 72}, {12, 0, 2, 77}, {12, 2, 2, 81},
    {12, 4, 2, 84}, {12, 6, 2, 81}, {13, 0, 2, 83}, {13, 2, 2, 79}, {13, 4, 2, 74}, {13, 6, 2, 79},
    {14, 0, 3, 81}, {14, 3, 1, 79}, {14, 4, 2, 76}, {14, 6, 2, 72}, {15, 0, 2, 71}, {15, 2, 1, 76},
    {15, 3, 1, 80}, {15, 4, 2, 83}, {15, 6, 1, 80}, {15, 7, 1, 76},
};

float secondsOf(long i) {
  return static_cast<float>(i) / Rate;
}
long at(int bar, int sixteenth) {
  return bar * Bar + sixteenth * Sixteenth;
}

Signal kickSound() {
  Signal s(samples(0.35f));
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float u = secondsOf(static_cast<long>(i));
    phase += TwoPi * (48 + 110 * std::exp(-u / 0.03f)) / Rate;
    // The beater click rises over half a millisecond: a hit, not a digital step.
    const float click = 0.3f * std::exp(-u / 0.002f) * std::min(1.0f, u / 0.0005f);
    s[i] = std::tanh(2.0f * std::sin(phase) * std::exp(-u / 0.08f)) + click;
  }
  return s;
}

Signal snareSound(uint32_t seed) {
  Signal s(samples(0.3f));
  Noise noise(seed);
  Biquad band;
  band.setBandpass(1900, 0.8f);
  float phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const float u = secondsOf(static_cast<long>(i));
    phase += TwoPi * (185 + 60 * std::exp(-u / 0.01f)) / Rate;
    s[i] = (0.9f * band.process(noise.white()) * std::exp(-u / 0.07f) +
            0.6f * std::sin(phase) * std::exp(-u / 0.04f)) *
           std::min(1.0f, u / 0.001f);
  }
  return s;
}

Signal hatSound(float decay, uint32_t seed) {
  Signal s(samples(decay * 6));
  Noise noise(seed);
  Biquad high;
  high.setHighpass(7500, 0.8f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float u = secondsOf(static_cast<long>(i));
    s[i] = high.process(noise.white()) * std::exp(-u / decay) * std::min(1.0f, u / 0.0005f);
  }
  return s;
}

Signal crashSound() {
  Signal s(samples(2.0f));
  Noise noise(77);
  Biquad high, band;
  high.setHighpass(4500, 0.7f);
  band.setBandpass(6500, 1.5f);
  for (size_t i = 0; i < s.size(); ++i) {
    const float x = noise.white();
    const float u = secondsOf(static_cast<long>(i));
    s[i] = (high.process(x) * 0.6f + band.process(x)) * std::exp(-u / 0.5f) *
           std::min(1.0f, u / 0.002f);
  }
  return s;
}

// Bass: a saw with a sub sine, its filter opening on each note.
Signal bassNote(int pitch, long length) {
  Signal s(static_cast<size_t>(length + samples(0.05f)));
  const float f = midiHz(static_cast<float>(pitch));
  const float held = secondsOf(length) * 0.85f;
  Osc saw, sub;
  Biquad low;
  for (size_t i = 0; i < s.size(); ++i) {
    const float u = secondsOf(static_cast<long>(i));
    low.setLowpass(350 + 1400 * std::exp(-u / 0.06f), 1.2f);
    const float env = adsr(u, held, 0.003f, 0.15f, 0.7f, 0.03f);
    s[i] = env * (0.6f * low.process(saw.saw(f)) + 0.55f * sub.sine(f));
  }
  return s;
}

// Pad: three slightly detuned saws per chord tone, softly filtered.
Signal padChord(const Chord& c, long length) {
  Signal s(static_cast<size_t>(length + samples(0.2f)));
  const float held = secondsOf(length);
  const float detune[3] = {-0.09f, 0.0f, 0.08f};
  for (int tone : c.tones) {
    for (int v = 0; v < 3; ++v) {
      Osc osc(0.31f * v + tone * 0.07f);
      Biquad low;
      low.setLowpass(2000, 0.6f);
      const float f = midiHz(tone + detune[v]);
      for (size_t i = 0; i < s.size(); ++i) {
        const float u = secondsOf(static_cast<long>(i));
        s[i] += adsr(u, held, 0.03f, 0.4f, 0.8f, 0.18f) * low.process(osc.saw(f)) / 9;
      }
    }
  }
  return s;
}

Signal pluck(int pitch) {
  Signal s(samples(0.25f));
  const float f = midiHz(static_cast<float>(pitch));
  Osc osc;
  Biquad low;
  for (size_t i = 0; i < s.size(); ++i) {
    const float u = secondsOf(static_cast<long>(i));
    low.setLowpass(1200 + 4000 * std::exp(-u / 0.04f), 0.9f);
    s[i] = low.process(osc.square(f, 0.3f)) * std::exp(-u / 0.07f) * std::min(1.0f, u / 0.002f);
  }
  return s;
}

// Lead: two detuned saws with a touch of square, a filter sweep on each note and late vibrato.
Signal leadNote(int pitch, long length) {
  Signal s(static_cast<size_t>(length + samples(0.12f)));
  const float f = midiHz(static_cast<float>(pitch));
  const float held = secondsOf(length) * 0.9f;
  Osc a, b(0.5f), c(0.25f);
  Biquad low;
  for (size_t i = 0; i < s.size(); ++i) {
    const float u = secondsOf(static_cast<long>(i));
    const float vib =
        1 + 0.005f * std::sin(TwoPi * 5.5f * u) * std::clamp((u - 0.12f) / 0.15f, 0.0f, 1.0f);
    low.setLowpass(1800 + 2600 * std::exp(-u / 0.1f), 0.8f);
    const float x = 0.45f * a.saw(f * vib * 1.004f) + 0.45f * b.saw(f * vib * 0.996f) +
                    0.25f * c.square(f * vib);
    s[i] = adsr(u, held, 0.006f, 0.12f, 0.75f, 0.08f) * low.process(x);
  }
  return s;
}

}  // namespace

Signal makeMusic() {
  Signal kick(Length, 0.0f), snare(Length, 0.0f), hats(Length, 0.0f), cymbal(Length, 0.0f);
  Signal bass(Length, 0.0f), pad(Length, 0.0f), arp(Length, 0.0f), lead(Length, 0.0f);

  const Signal kickS = kickSound(), crashS = crashSound();
  const Signal snareA = snareSound(11), snareB = snareSound(12);
  const Signal closedHat = hatSound(0.025f, 21), openHat = hatSound(0.09f, 22);
  for (int bar = 0; bar < Bars; ++bar) {
    const bool fill = bar == 7 || bar == 15;
    for (int beat = 0; beat < 4; ++beat) addAt(kick, kickS, at(bar, beat * 4), 1.0f, true);
    addAt(snare, snareA, at(bar, 4), 1.0f, true);
    addAt(snare, snareB, at(bar, 12), 1.0f, true);
    if (fill) {
      // Snare roll into the next section.
      for (int k = 13; k < 16; ++k)
        addAt(snare, k % 2 ? snareA : snareB, at(bar, k), 0.45f + 0.15f * (k - 13), true);
    }
    for (int k = 0; k < 16; ++k) {
      const bool offbeat = k % 4 == 2;
      const float accent = offbeat ? 1.0f : (k % 4 == 0 ? 0.45f : 0.3f);
      addAt(hats, offbeat && k == 14 ? openHat : closedHat, at(bar, k), accent, true);
    }
    if (bar == 0 || bar == 8) addAt(cymbal, crashS, at(bar, 0), 1.0f, true);

    const Chord& chord = Progression[bar];
    // Driving eighth-note bass with octave jumps.
    const int pattern[8] = {0, 0, 12, 0, 0, 0, 12, 7};
    for (int k = 0; k < 8; ++k) {
      addAt(bass, bassNote(chord.root + pattern[k], 2 * Sixteenth), at(bar, 2 * k), 1.0f, true);
    }
    addAt(pad, padChord(chord, Bar), at(bar, 0), 1.0f, true);
    // Arpeggio climbing through the chord an octave up.
    const int order[4] = {0, 1, 2, 1};
    for (int k = 0; k < 16; ++k) {
      const int pitch = chord.tones[order[k % 4]] + 12 + (k >= 8 && k % 4 == 2 ? 12 : 0);
      addAt(arp, pluck(pitch), at(bar, k), k % 4 == 0 ? 1.0f : 0.7f, true);
    }
  }
  for (const Note& n : Tune) {
    addAt(lead, leadNote(n.pitch, n.length * 2 * Sixteenth), at(n.bar, n.start * 2), 1.0f, true);
  }

  // The kick pushes the sustained parts down for a moment: the pumping of dance music.
  Signal duck(Length);
  for (long i = 0; i < Length; ++i) {
    const float since = secondsOf(i % (4 * Sixteenth));
    duck[i] = 1 - 0.35f * std::exp(-since / 0.08f);
  }

  Signal left(Length), right(Length);
  auto pan = [&](const Signal& s, float gain, float position) {
    const float angle = (position + 1) * Pi / 4;
    for (long i = 0; i < Length; ++i) {
      left[i] += s[i] * gain * std::cos(angle);
      right[i] += s[i] * gain * std::sin(angle);
    }
  };
  for (long i = 0; i < Length; ++i) {
    bass[i] *= duck[i];
    pad[i] *= duck[i];
    arp[i] *= duck[i];
  }
  pan(kick, 0.42f, 0);
  pan(snare, 0.6f, 0.05f);
  pan(hats, 0.22f, 0.3f);
  pan(cymbal, 0.16f, -0.3f);
  pan(bass, 0.42f, 0);
  pan(pad, 0.55f, -0.15f);
  pan(arp, 0.1f, 0.45f);

  // The lead echoes from side to side a dotted eighth later.
  Signal leadL(lead), leadR(lead);
  {
    Delay echoL(3 * Sixteenth, 0.0f, 1.0f);
    Delay echoR(6 * Sixteenth, 0.0f, 1.0f);
    Signal tapL(lead), tapR(lead);
    processLooped(tapL, [&](float x) { return echoL.process(x) - x; });
    processLooped(tapR, [&](float x) { return echoR.process(x) - x; });
    for (long i = 0; i < Length; ++i) {
      leadL[i] = lead[i] * 0.8f + tapR[i] * 0.18f;
      leadR[i] = lead[i] * 0.8f + tapL[i] * 0.28f;
    }
  }
  for (long i = 0; i < Length; ++i) {
    left[i] += leadL[i] * 0.3f;
    right[i] += leadR[i] * 0.3f;
  }

  // A little room around everything but the low end.
  Signal sendL(Length), sendR(Length);
  for (long i = 0; i < Length; ++i) {
    const float send =
        0.35f * pad[i] + 0.25f * lead[i] * 0.3f + 0.2f * snare[i] * 0.4f + 0.2f * arp[i] * 0.12f;
    sendL[i] = send;
    sendR[i] = send;
  }
  Reverb roomL(0.6f, 0.45f, 1.0f, 0), roomR(0.6f, 0.45f, 1.0f, 23);
  processLooped(sendL, [&](float x) { return roomL.process(x) - x; });
  processLooped(sendR, [&](float x) { return roomR.process(x) - x; });

  // Gentle saturation on the loudest peaks only.
  for (long i = 0; i < Length; ++i) {
    left[i] += 0.5f * sendL[i];
    right[i] += 0.5f * sendR[i];
  }
  const float level = 0.9f / std::max(peak(left), peak(right));
  for (long i = 0; i < Length; ++i) {
    left[i] = std::tanh(level * left[i]);
    right[i] = std::tanh(level * right[i]);
  }
  // Every part hits on the downbeat, so the file starts a moment before it, at the quietest,
  // smoothest sample of the last 10 ms: the seam then falls where nothing jumps.
  long start = 0;
  float best = 1e9f;
  for (long k = Length - samples(0.01f); k < Length; ++k) {
    const long p = k - 1;
    const float cost = std::abs(left[k] - left[p]) + std::abs(right[k] - right[p]) +
                       0.25f * (std::abs(left[k]) + std::abs(right[k]));
    if (cost < best) {
      best = cost;
      start = k;
    }
  }
  Signal out(static_cast<size_t>(2 * Length));
  for (long i = 0; i < Length; ++i) {
    const long j = (start + i) % Length;
    out[2 * i] = left[j];
    out[2 * i + 1] = right[j];
  }
  normalize(out, 0.89f);
  return out;
}

}  // namespace snd
