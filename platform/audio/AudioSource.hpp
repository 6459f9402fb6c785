#pragma once
// A sound source on an object, as scripts use it: one clip played with play(), any number of
// one-shot sounds on top, a level, a pitch, and either 2D or placed at the object. Settings
// changed while the clip plays take effect at once. One-shot sounds keep the level and pitch of
// the moment they start (so a script may set a pitch, fire a one-shot and set the pitch back),
// and follow the object.
//
// Registered as "AudioSource" with the designer-set fields clip (a sound asset name), loop,
// volume, pitch, spatial, minDistance, maxDistance and playOnAwake. It plays through the
// engine's AudioSystem (AudioSystem::of).

#include <memory>
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Component.hpp"

class AudioSource : public Component {
 public:
  AudioSource() = default;
  // Stops everything the source plays.
  ~AudioSource() override;

  // The clip play() plays; null for none.
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Replaces the clip; the old clip stops if it was playing.
  void setClip(std::shared_ptr<AudioClip> clip);
  // Whether the clip starts over at its end.
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  // Level, 0..1 (clamped).
  float volume() const { return volume_; }
  void setVolume(float volume);
  // Speed and pitch factor, AudioSystem::MinPitch..MaxPitch (clamped); 2 is an octave up.
  float pitch() const { return pitch_; }
  void setPitch(float pitch);
  // false: heard the same everywhere (music, interface); true: placed at the object.
  bool spatial() const { return spatial_; }
  void setSpatial(bool spatial);
  // World units within which a spatial source is at full level, and beyond which it gets no
  // quieter; kept at 0.01 <= min <= max.
  float minDistance() const { return minDistance_; }
  float maxDistance() const { return maxDistance_; }
  void setDistances(float minDistance, float maxDistance);
  // Volume group whose gain applies to this source's sounds; Effects unless set.
  AudioGroup group() const { return group_; }
  // Takes effect for sounds started from now on.
  void setGroup(AudioGroup group) { group_ = group; }
  // Whether the clip starts by itself whenever the source becomes enabled and active.
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool play) { playOnAwake_ = play; }

  // Plays the clip from its start (restarting it if it plays). Nothing without a clip, or while
  // the source or its object is disabled.
  void play();
  // Stops the clip and every one-shot sound of this source.
  void stop();
  // Plays `clip` once over whatever plays, at volume() × volumeScale (volumeScale >= 0, the
  // product capped at 1) and the current pitch. Nothing for a null clip or a disabled source.
  void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
  // True while the clip or any one-shot sound of this source plays.
  bool isPlaying() const;

  // ---- Steps ----
  // Brings content-set values into their ranges.
  void creationStep() override;
  // Starts the clip when playOnAwake is set.
  void onEnabled() override;
  // A disabled or deactivated source falls silent.
  void onDisabled() override;
  // Moves the sounds of a spatial source to where its object now is.
  void afterFrameStep() override;

 private:
  static const bool registered_;

  AudioSystem& audio();
  VoicePlacement placement() const;
  VoiceSettings settings() const;
  void placeVoices();

  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  float pitch_ = 1;
  bool playOnAwake_ = true;
  bool spatial_ = false;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  AudioGroup group_ = AudioGroup::Effects;
  AudioSystem* system_ = nullptr;  // Found on first use; null until then.
  VoiceHandle main_;
  std::vector<VoiceHandle> oneShots_;
};
