#pragma once
// platform/audio: the game's sounds. It offers decoded clips (AudioClip, loaded as assets),
// sound sources on objects (AudioSource) and this engine module that plays them. It is not a
// mixer or a music system: no streaming, effects or buses; every clip is held in memory whole.
//
// The game's sound output on OpenAL Soft: one device and context for the program, a fixed pool
// of voices, clips uploaded on first play. Without a device the same calls run silent: every
// sound is only timed, so scripts that ask whether a sound is still playing behave the same in
// headless runs.
//
// Positions and directions are in the game's frame (x right, y up, z forward, left-handed);
// the conversion to OpenAL's right-handed frame happens inside.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Engine.hpp"
#include "platform/math/math.hpp"

enum class AudioMode {
  Auto,    // The default device; silent when RACER_AUDIO=off or no device can be opened.
  Silent,  // No device at all (headless runs, tests): sounds are timed, not heard.
};

// Where a voice sounds from.
struct VoicePlacement {
  bool spatial = false;     // false: heard the same everywhere; true: at `position`.
  math::Vec3 position;      // World position, used when spatial.
  float minDistance = 1;    // World units within which a spatial voice is at full level (>= 0.01).
  float maxDistance = 500;  // World units beyond which it stops getting quieter (>= minDistance).
};

// The player's volume groups: each has its own gain on top of every voice's level.
enum class AudioGroup { Effects, Music };

// How a voice plays; out-of-range values are clamped as the setters below say.
struct VoiceSettings {
  float volume = 1;  // Level, 0..1.
  float pitch = 1;   // Speed and pitch factor, AudioSystem::MinPitch..MaxPitch.
  bool loop = false;
  VoicePlacement placement;
  AudioGroup group = AudioGroup::Effects;
};

// Names one sound started by AudioSystem::play. It goes stale when that sound ends, is stopped,
// or its voice is taken for a newer sound; a stale handle is ignored by every call.
struct VoiceHandle {
  uint32_t slot = 0;
  uint64_t serial = 0;  // 0 for "no sound".
  // True when the handle was returned for a sound (it may have ended since).
  explicit operator bool() const { return serial != 0; }
};

// One sound that plays, as AudioSystem::playing lists it.
struct PlayingSound {
  std::shared_ptr<const AudioClip> clip;
  VoiceSettings settings;  // As clamped when it started or last changed.
  uint64_t serial = 0;     // Higher for sounds started later.
  float heard = 1;         // Level heard: settings.volume times its group's gain.
};

class AudioSystem : public EngineModule {
 public:
  // Voices sounding at once unless the constructor is told otherwise.
  static constexpr int DefaultVoiceLimit = 32;
  // Pitch range: OpenAL Soft plays pitches up to 10 faithfully; zero and below are not allowed.
  static constexpr float MinPitch = 0.01f;
  static constexpr float MaxPitch = 10.0f;
  // The limits every call applies: volume into 0..1 (NaN to 0), pitch into MinPitch..MaxPitch
  // (NaN to MinPitch), distances raised to keep 0.01 <= minDistance <= maxDistance.
  static float clampVolume(float volume);
  static float clampPitch(float pitch);
  static VoicePlacement clampPlacement(VoicePlacement placement);

  // Opens the audio device (Auto) or not (Silent); a silent system logs one line on stderr saying
  // why. Only one system holds the device at a time; an Auto system made while another holds it
  // runs silent. voiceLimit >= 1 (std::invalid_argument otherwise).
  explicit AudioSystem(AudioMode mode = AudioMode::Auto, int voiceLimit = DefaultVoiceLimit);
  // Stops every sound and closes the device.
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Gives `engine` its audio system, which then advances once per frame with the real frame time.
  // Call before anything plays; std::logic_error when the engine already has one.
  static AudioSystem& install(Engine& engine, AudioMode mode = AudioMode::Auto,
                              int voiceLimit = DefaultVoiceLimit);
  // The audio system of `engine`, installed in Auto mode on first use (so headless runs, which
  // set RACER_AUDIO=off, get a silent one).
  static AudioSystem& of(Engine& engine);

  // True when no device is open and sounds are only timed.
  bool silent() const { return device_ == nullptr; }
  // Most voices that sound at once.
  int voiceLimit() const { return static_cast<int>(voices_.size()); }

  // Places the ear: world position, the direction it faces and its up direction (both non-zero,
  // not parallel). The camera calls it once per frame.
  void setListener(math::Vec3 position, math::Vec3 forward, math::Vec3 up);
  // (Every frame the listener follows the enabled camera with the lowest depth, if any.)

  // Starts `clip` on a free voice. When all voices are busy, the oldest non-looping sound is cut
  // to make room; when every voice loops, nothing plays. Returns a null handle when nothing plays
  // (no clip, an empty clip, or no voice).
  VoiceHandle play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings);
  // Ends the sound now.
  void stop(VoiceHandle voice);
  // True while the sound is audible (or, silent, would be): a non-looping sound plays for the
  // clip's duration divided by its pitch (following pitch changes), a looping one until stopped.
  bool isPlaying(VoiceHandle voice) const;
  // Changes a playing sound's level, clamped to 0..1.
  void setVolume(VoiceHandle voice, float volume);
  // Changes a playing sound's pitch, clamped to MinPitch..MaxPitch.
  void setPitch(VoiceHandle voice, float pitch);
  // Makes a playing sound loop or end at the end of its current pass.
  void setLoop(VoiceHandle voice, bool loop);
  // Moves a playing sound; distances are raised to keep 0.01 <= minDistance <= maxDistance.
  void setPlacement(VoiceHandle voice, const VoicePlacement& placement);

  // Gain of a volume group, 0..1 (clamped like a volume); 1 unless set. Changes playing sounds
  // of the group at once.
  void setGroupGain(AudioGroup group, float gain);
  float groupGain(AudioGroup group) const { return groupGains_[static_cast<size_t>(group)]; }

  // Every sound audible now (or, silent, that would be), in the order they started: for tests
  // and debugging views.
  std::vector<PlayingSound> playing() const;

  // Advances the silent clock by `seconds` of real time (>= 0) and frees the voices of sounds
  // that have ended. An installed system is advanced by its engine; others by their owner.
  void advance(float seconds);
  // End of the engine's frame: advance by the frame's unscaled time.
  void endFrame() override;

 private:
  struct Device;
  struct Voice {
    std::shared_ptr<const AudioClip> clip;  // Null while the voice is free.
    uint64_t serial = 0;
    VoiceSettings settings;
    // Silent clock: how far into the clip, in clip seconds; wraps when looping.
    double clipTime = 0;
    unsigned source = 0;  // OpenAL source name when a device is open.
  };
  struct Upload {
    std::weak_ptr<const AudioClip> clip;
    unsigned buffer = 0;
  };

  Voice* find(VoiceHandle handle);
  const Voice* find(VoiceHandle handle) const;
  bool ended(const Voice& v) const;
  void release(Voice& v);
  Voice* freeVoice();
  unsigned bufferFor(const std::shared_ptr<const AudioClip>& clip);
  void applyPlacement(const Voice& v);
  float heard(const Voice& v) const;

  Engine* engine_ = nullptr;  // The engine that advances this system, once installed.
  std::unique_ptr<Device> device_;
  std::vector<Voice> voices_;
  std::unordered_map<uint64_t, Upload> uploads_;  // By clip id.
  uint64_t lastSerial_ = 0;
  std::array<float, 2> groupGains_{1, 1};  // By AudioGroup.
};
