#pragma once
// A decoded sound: interleaved 16-bit samples kept in memory, so the game can play it through
// any audio device, re-upload it after a device change, and time it when running silent.
// The audio system uploads it to the device lazily, the first time it is played. Sound files
// are decoded lazily too (natively; the browser decodes WAV files at once), the first time
// their samples are asked for: the length comes from a WAV's header or an Ogg stream's last
// page, so a silent run times every sound without ever decoding it.
//
// As an asset (Assets::get<AudioClip>, or a clip field in a scene file) a sound is named by its
// path under the content root ("sounds/engine.wav") or by its bare name ("engine", meaning
// sounds/engine.ogg when that file exists, else sounds/engine.wav). An asset that is missing or
// cannot be decoded logs one warning line naming the file and loads as an empty clip, which
// plays as silence: a broken sound never stops a scene from loading.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

class AudioClip {
 public:
  // Wraps interleaved samples (channels 1 or 2, sampleRate in Hz > 0, samples.size() a multiple
  // of channels). Throws std::invalid_argument otherwise.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
  // A clip of `frameCount` frames whose samples `decode` returns the first time samples() is
  // asked for (on any thread); a decode that returns another count is cut, or padded with
  // silence, to frameCount × channels. Throws std::invalid_argument as the constructor does.
  static std::shared_ptr<AudioClip> deferred(std::string name, int sampleRate, int channels,
                                             size_t frameCount,
                                             std::function<std::vector<int16_t>()> decode);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Decodes a sound file, mono or stereo at any rate: Ogg Vorbis (by stb_vorbis) or WAV in any
  // PCM or float layout (by libsndfile; in the browser by the engine's own reader). Throws
  // ContentError (a std::runtime_error) with one line "PATH: WHAT IS WRONG" when the file is
  // missing or unusable.
  static std::shared_ptr<AudioClip> load(const std::filesystem::path& path);
  // Decodes the bytes of a sound file as load does; `name` starts the error line.
  static std::shared_ptr<AudioClip> decode(std::span<const uint8_t> bytes, const std::string& name);
  // An empty mono clip named `name`: plays as silence, for sounds that could not be loaded.
  static std::shared_ptr<AudioClip> silence(const std::string& name);

  // The file path or the name given at construction.
  const std::string& name() const { return name_; }
  // Frames per second, in Hz.
  int sampleRate() const { return sampleRate_; }
  // 1 (mono) or 2 (stereo, left first).
  int channels() const { return channels_; }
  // Number of sample frames (one sample per channel each).
  size_t frameCount() const { return frameCount_; }
  // Length at pitch 1, in seconds.
  double duration() const { return static_cast<double>(frameCount()) / sampleRate_; }
  // Interleaved samples, frameCount() × channels() of them; the first call on a deferred clip
  // decodes them.
  const std::vector<int16_t>& samples() const;
  // Number unique to this clip for the life of the program (keys the device's copy).
  uint64_t id() const { return id_; }

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  size_t frameCount_;
  // Filled at construction, or by decode_ on the first samples() call of a deferred clip.
  mutable std::vector<int16_t> samples_;
  mutable std::function<std::vector<int16_t>()> decode_;
  mutable std::once_flag decoded_;
  uint64_t id_;
};
