// Synthesises every built-in sound of the game into the given folder and checks each one: no
// clipping, a sensible level, and for loops a seam without a click.
// Usage: make_sounds OUTPUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tools/sound/music.hpp"
#include "tools/sound/ogg.hpp"
#include "tools/sound/ogg_check.hpp"
#include "tools/sound/synth.hpp"
#include "tools/sound/wav.hpp"

namespace snd {

namespace {

// How a sound is stored: short sounds as exact PCM, long ones compressed.
enum class Stored { Wav, Ogg };
// Vorbis quality of the compressed sounds: about 128 kbit/s for the stereo music, where its
// cymbals and lead stay clean.
constexpr float OggQuality = 0.4f;

struct Listed {
  std::string file, length, use;
};

class Output {
 public:
  explicit Output(std::string dir) : dir_(std::move(dir)) {}

  // Checks and writes a sound; channels 2 means interleaved stereo.
  void save(const std::string& name, const Signal& s, int channels, bool loop,
            const std::string& use, Stored stored = Stored::Wav) {
    const std::string file = name + (stored == Stored::Ogg ? ".ogg" : ".wav");
    const float p = peak(s), level = rms(s);
    if (p >= 0.99f) throw std::runtime_error(file + ": peak " + std::to_string(p) + " would clip");
    if (level < 0.02f)
      throw std::runtime_error(file + ": level " + std::to_string(level) + " is too quiet");
    if (loop) {
      // Across the seam the sound must step no further than it does just before and after it.
      const size_t frames = s.size() / channels;
      const size_t near = 64;
      float seam = 0, local = 0;
      for (int c = 0; c < channels; ++c) {
        auto at = [&](size_t i) { return s[(i % frames) * channels + c]; };
        seam = std::max(seam, std::abs(at(0) - at(frames - 1)));
        for (size_t i = 1; i < near; ++i) {
          local = std::max(local, std::abs(at(i) - at(i - 1)));
          local = std::max(local, std::abs(at(frames - i) - at(frames - i - 1)));
        }
      }
      if (seam > std::max(0.01f, 1.5f * local)) {
        throw std::runtime_error(file + ": loop seam jumps by " + std::to_string(seam));
      }
    }
    if (stored == Stored::Ogg) {
      writeOgg(dir_ + "/" + file, s, channels, Rate, OggQuality);
      // The game decodes it with stb_vorbis: it must come back whole, so the loop keeps its
      // length, and without clipping from the coding.
      checkOgg(dir_ + "/" + file, s.size() / channels, channels, Rate);
    } else {
      writeWav(dir_ + "/" + file, s, channels, Rate);
    }
    const float seconds = static_cast<float>(s.size() / channels) / Rate;
    char length[64];
    std::snprintf(length, sizeof length, "%.3f s%s%s", seconds, channels == 2 ? ", stereo" : "",
                  stored == Stored::Ogg ? ", Ogg Vorbis" : "");
    std::printf("%-16s %7.3f s  peak %.3f  rms %.3f%s\n", file.c_str(), seconds, p, level,
                loop ? "  loop" : "");
    listed_.push_back({file, length, use});
  }

  void writeReadme() const {
    const std::string path = dir_ + "/README.md";
    std::ofstream out(path);
    out << "# Sounds\n\nSynthesised by `tools/sound` (target `content`); do not edit by hand, "
           "change "
           "the recipes and regenerate. All files are at 44100 Hz, mono unless marked; short "
           "sounds "
           "are 16-bit PCM WAV, the music is Ogg Vorbis (quality 0.4, about 128 kbit/s). Loops "
           "repeat without a click: their length holds a whole number of every "
           "period in them and their effects ring across the seam.\n\n"
           "| File | Length | Use |\n|---|---|---|\n";
    for (const Listed& l : listed_)
      out << "| `" << l.file << "` | " << l.length << " | " << l.use << " |\n";
    if (!out) throw std::runtime_error(path + ": cannot write the sound list");
  }

 private:
  std::string dir_;
  std::vector<Listed> listed_;
};

float t(long i) {
  return static_cast<float>(i) / Rate;
}

// One second of engine at 100 firings a second: 100 Hz for the game to pitch up and down.
Signal engineLoop() {
  const long n = Rate;
  const long period = Rate / 100;  // 441 samples between firings
  Signal s(n, 0.0f);
  // Four cylinders that do not fire quite alike give the engine its lope.
  const float strength[4] = {1.0f, 0.78f, 0.92f, 0.7f};
  const long nudge[4] = {0, 6, -4, 3};
  Signal pulse(static_cast<size_t>(period * 3));
  for (size_t i = 0; i < pulse.size(); ++i) {
    const float u = t(static_cast<long>(i));
    pulse[i] = std::exp(-u / 0.007f) * std::sin(TwoPi * 140 * u) +
               0.45f * std::exp(-u / 0.0025f) * std::sin(TwoPi * 610 * u + 0.7f);
  }
  Signal envelope(n, 0.0f);
  for (long k = 0; k < n / period; ++k) {
    const long at = k * period + nudge[k % 4];
    addAt(s, pulse, at, strength[k % 4], true);
    for (long j = 0; j < period; ++j) {
      envelope[static_cast<size_t>(((at + j) % n + n) % n)] +=
          strength[k % 4] * std::exp(-t(j) / 0.004f);
    }
  }
  // Exhaust rasp: noise shaped by the firings.
  Noise noise(101);
  Signal rasp(n);
  for (long i = 0; i < n; ++i) rasp[i] = noise.white() * envelope[i];
  Biquad band;
  band.setBandpass(520, 0.9f);
  processLooped(rasp, [&](float x) { return band.process(x); });
  for (long i = 0; i < n; ++i) {
    const float u = t(i);
    // Steady body of the note: the firing rate, its octave and the half-speed crank.
    const float body = 0.16f * std::sin(TwoPi * 100 * u) + 0.1f * std::sin(TwoPi * 200 * u + 0.4f) +
                       0.12f * std::sin(TwoPi * 50 * u + 1.1f);
    s[i] = std::tanh(1.8f * (s[i] * 1.2f + body + 0.8f * rasp[i]));
  }
  Biquad low, high;
  low.setLowpass(2600, 0.7f);
  high.setHighpass(35, 0.7f);
  processLooped(s, [&](float x) { return high.process(low.process(x)); });
  normalize(s, 0.8f);
  return s;
}

// One second of tyre squeal: a wavering whine over hissing, scrubbing noise.
Signal squealLoop() {
  const long n = Rate;
  Signal s(n);
  Noise noise(202);
  Signal hiss(n);
  for (long i = 0; i < n; ++i) hiss[i] = noise.white();
  Biquad b1, b2;
  b1.setBandpass(1150, 5);
  b2.setBandpass(2400, 3);
  processLooped(hiss, [&](float x) { return b1.process(x) * 0.8f + b2.process(x) * 0.5f; });
  for (long i = 0; i < n; ++i) {
    const float u = t(i);
    // Phase of 1050 Hz wobbled by 3 Hz and 11 Hz: whole cycles per second, so it loops.
    const float phase = TwoPi * 1050 * u - (40.0f / 3) * std::cos(TwoPi * 3 * u) -
                        (15.0f / 11) * std::cos(TwoPi * 11 * u);
    const float tone = std::sin(phase) + 0.35f * std::sin(2 * phase) + 0.12f * std::sin(3 * phase);
    const float chatter =
        0.78f + 0.14f * std::sin(TwoPi * 17 * u) + 0.08f * std::sin(TwoPi * 29 * u + 1);
    s[i] = (0.45f * tone + 1.6f * hiss[i]) * chatter;
  }
  Biquad low;
  low.setLowpass(6000, 0.7f);
  processLooped(s, [&](float x) { return low.process(x); });
  normalize(s, 0.7f);
  return s;
}

// Ringing sheet metal: inharmonic partials, each with its own decay.
void metal(Signal& s, long at, float gain, float pitch, float length, uint32_t seed) {
  const float freqs[] = {387, 1017, 1463, 2210, 2930, 3770, 4410};
  const float decays[] = {0.25f, 0.3f, 0.2f, 0.18f, 0.12f, 0.1f, 0.07f};
  const float amps[] = {0.25f, 0.35f, 0.22f, 0.18f, 0.12f, 0.08f, 0.06f};
  Noise noise(seed);
  for (int k = 0; k < 7; ++k) {
    const float f = freqs[k] * pitch * (1 + 0.02f * noise.white());
    const float phase = noise.uniform() * TwoPi;
    const long len = samples(decays[k] * length * 6);
    for (long i = 0; i < len && at + i < static_cast<long>(s.size()); ++i) {
      const float u = t(i);
      // A slightly detuned twin makes each partial beat like a real panel.
      const float v = std::sin(TwoPi * f * u + phase) + 0.6f * std::sin(TwoPi * f * 1.007f * u);
      s[at + i] += gain * amps[k] * v * std::exp(-u / (decays[k] * length));
    }
  }
}

// Low thump whose pitch falls from high to low, times gain.
void thud(Signal& s, long at, float gain, float high, float low, float fall, float decay) {
  float phase = 0;
  for (long i = 0; at + i < static_cast<long>(s.size()) && i < samples(decay * 7); ++i) {
    const float u = t(i);
    phase += TwoPi * (low + (high - low) * std::exp(-u / fall)) / Rate;
    s[at + i] += gain * std::sin(phase) * std::exp(-u / decay) * std::min(1.0f, u / 0.002f);
  }
}

// Burst of filtered noise with an exponential decay.
void noiseBurst(Signal& s, long at, float gain, float decay, float lowpassHz, uint32_t seed) {
  Noise noise(seed);
  Biquad f;
  f.setLowpass(lowpassHz, 0.8f);
  for (long i = 0; at + i < static_cast<long>(s.size()) && i < samples(decay * 7); ++i) {
    const float u = t(i);
    s[at + i] +=
        gain * f.process(noise.white()) * std::exp(-u / decay) * std::min(1.0f, u / 0.001f);
  }
}

Signal crash() {
  Signal s(samples(0.9f), 0.0f);
  thud(s, 0, 0.9f, 150, 50, 0.03f, 0.06f);
  noiseBurst(s, 0, 0.8f, 0.05f, 1400, 301);
  noiseBurst(s, 0, 0.45f, 0.03f, 5000, 303);
  metal(s, samples(0.004f), 0.75f, 1.0f, 0.9f, 302);
  // Loose bits rattling just after the hit.
  const float rattles[] = {0.06f, 0.11f, 0.17f, 0.24f};
  for (int k = 0; k < 4; ++k) {
    noiseBurst(s, samples(rattles[k]), 0.3f / (k + 1), 0.012f, 3500, 310 + k);
    metal(s, samples(rattles[k]), 0.12f / (k + 1), 1.3f + 0.1f * k, 0.4f, 320 + k);
  }
  Biquad high;
  high.setHighpass(30, 0.7f);
  for (float& x : s) x = std::tanh(1.3f * high.process(x));
  fadeOut(s, 0.05f);
  normalize(s, 0.9f);
  return s;
}

Signal hardCrash() {
  Signal s(samples(2.2f), 0.0f);
  thud(s, 0, 1.0f, 120, 32, 0.05f, 0.18f);
  metal(s, samples(0.003f), 0.6f, 0.8f, 2.2f, 401);
  metal(s, samples(0.02f), 0.4f, 1.15f, 1.6f, 402);
  // Crunch: a dense spray of noise grains that thins out.
  Noise grains(403);
  float at = 0;
  while (at < 0.7f) {
    const float strength = 0.55f * std::exp(-at / 0.25f);
    noiseBurst(s, samples(at), strength * (0.5f + grains.uniform()),
               0.006f + 0.01f * grains.uniform(), 1200 + 2500 * grains.uniform(),
               404 + static_cast<uint32_t>(at * 10000));
    at += 0.004f + 0.02f * grains.uniform() * (1 + at * 4);
  }
  // The car comes down again.
  thud(s, samples(0.38f), 0.55f, 90, 35, 0.04f, 0.15f);
  metal(s, samples(0.38f), 0.25f, 1.05f, 0.8f, 405);
  // Glass: bright pings scattered mostly early, over a fizz of high noise.
  Noise glass(406);
  for (int k = 0; k < 110; ++k) {
    const float u = glass.uniform();
    const float when = 0.05f + 1.3f * u * u;
    const float f = 2600 + 6000 * glass.uniform();
    const float decay = 0.008f + 0.025f * glass.uniform();
    const float gain = 0.16f * (1 - 0.6f * u) * (0.4f + 0.6f * glass.uniform());
    const long start = samples(when);
    for (long i = 0; i < samples(decay * 6) && start + i < static_cast<long>(s.size()); ++i) {
      const float v = t(i);
      s[start + i] += gain * std::sin(TwoPi * f * v) * std::exp(-v / decay);
    }
  }
  Noise fizz(407);
  Biquad high;
  high.setHighpass(6000, 0.7f);
  for (long i = samples(0.05f); i < static_cast<long>(s.size()); ++i) {
    const float v = t(i) - 0.05f;
    const float flicker = 0.5f + 0.5f * std::sin(TwoPi * 37 * v) * std::sin(TwoPi * 23 * v);
    s[i] += 0.22f * high.process(fizz.white()) * std::exp(-v / 0.35f) * flicker;
  }
  Reverb room(0.35f, 0.5f, 0.25f);
  Biquad cleanup;
  cleanup.setHighpass(28, 0.7f);
  for (float& x : s) x = std::tanh(1.2f * room.process(cleanup.process(x)));
  fadeOut(s, 0.3f);
  normalize(s, 0.92f);
  return s;
}

Signal pickup() {
  Signal s(samples(0.75f), 0.0f);
  // C5 E5 G5 C6, a rising major arpeggio. The game plays pickups at 1 to 4 times the speed, so
  // the tune starts low enough to stay sweet at four times.
  const float notes[] = {72, 76, 79, 84};
  for (int k = 0; k < 4; ++k) {
    const bool last = k == 3;
    const long start = samples(0.055f * k);
    const float f = midiHz(notes[k]);
    Osc a, b(0.25f);
    const long len = samples(last ? 0.5f : 0.2f);
    for (long i = 0; i < len && start + i < static_cast<long>(s.size()); ++i) {
      const float u = t(i);
      const float vibrato =
          last ? 1 + 0.006f * std::sin(TwoPi * 7 * u) * std::min(1.0f, u / 0.1f) : 1;
      const float env = adsr(u, last ? 0.12f : 0.05f, 0.002f, 0.06f, 0.5f, last ? 0.3f : 0.1f);
      s[start + i] += env * (0.3f * a.square(f * vibrato, 0.25f) + 0.6f * b.sine(f * vibrato));
    }
  }
  Biquad soft;
  soft.setLowpass(7000, 0.7f);
  Delay echo(samples(0.09f), 0.3f, 0.35f);
  Reverb room(0.4f, 0.4f, 0.3f);
  for (float& x : s) x = room.process(echo.process(soft.process(x)));
  fadeOut(s, 0.08f);
  normalize(s, 0.85f);
  return s;
}

Signal fall() {
  const float length = 1.3f;
  Signal s(samples(length), 0.0f);
  Noise noise(501);
  Biquad band;
  float phase = 0;
  for (long i = 0; i < static_cast<long>(s.size()); ++i) {
    const float u = t(i);
    const float k = u / length;
    band.setBandpass(2800 * std::pow(0.12f, k), 2.5f);
    const float env = std::min(1.0f, u / 0.15f) * (1 - std::pow(k, 3.0f));
    // A cartoon slide down under the rushing air.
    phase += TwoPi * (1000 * std::pow(0.18f, k) * (1 + 0.01f * std::sin(TwoPi * 6 * u))) / Rate;
    s[i] = env * (1.4f * band.process(noise.white()) + 0.22f * std::sin(phase));
  }
  fadeOut(s, 0.05f);
  normalize(s, 0.8f);
  return s;
}

Signal beep(float hz, float held, float release) {
  Signal s(samples(held + release + 0.02f), 0.0f);
  Osc tone, edge;
  Biquad soft;
  soft.setLowpass(3500, 0.7f);
  for (long i = 0; i < static_cast<long>(s.size()); ++i) {
    const float u = t(i);
    const float env = adsr(u, held, 0.004f, 0.2f, 0.8f, release);
    s[i] = env * (0.8f * tone.sine(hz) + 0.2f * soft.process(edge.square(hz)));
  }
  normalize(s, 0.8f);
  return s;
}

}  // namespace

}  // namespace snd

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  try {
    using namespace snd;
    Output out(argv[1]);
    out.save(
        "engine_loop", engineLoop(), 1, true,
        "engine hum loop, 100 firings per second with a slight lope; the game varies its pitch");
    out.save("squeal", squealLoop(), 1, true, "tyre squeal loop: wavering 1 kHz whine over hiss");
    out.save("crash", crash(), 1, false,
             "glancing crash: thud with a ringing metal panel and rattles");
    out.save("hardcrash", hardCrash(), 1, false,
             "hard crash: deep boom, crunching metal, the car landing again, shattering glass");
    out.save(
        "pickup", pickup(), 1, false,
        "pickup: rising C5-E5-G5-C6 arpeggio with an echo (the game plays it 1 to 4 times faster)");
    out.save("fall", fall(), 1, false, "falling off: descending whoosh with a sliding whistle");
    out.save("beep", beep(880, 0.16f, 0.06f), 1, false, "countdown beep, A5 (880 Hz)");
    out.save("beep_go", beep(1760, 0.45f, 0.2f), 1, false, "\"go\" beep, A6 (1760 Hz), longer");
    out.save("music_loop", makeMusic(), 2, true,
             "race music loop: 150 bpm, A minor, 16 bars; drums, bass, chords, arpeggio and lead",
             Stored::Ogg);
    out.writeReadme();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sounds: %s\n", e.what());
    return 1;
  }
  return 0;
}
