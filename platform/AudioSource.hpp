#pragma once
// A sound source as scripts use it: one clip played with play(), any number of one-shot sounds
// on top, a level, a pitch and a place. Settings changed while the clip plays take effect at
// once. One-shot sounds keep the level and pitch of the moment they start (so a script may set a
// pitch, fire a one-shot and set the pitch back), and follow the source's position.

#include <memory>
#include <vector>

#include "platform/AudioClip.hpp"
#include "platform/AudioSystem.hpp"
#include "platform/math.hpp"

class AudioSource {
 public:
  // A source that plays through `system`, which must outlive it.
  explicit AudioSource(AudioSystem& system);
  // Stops everything the source plays.
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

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
  // false: heard the same everywhere (music, interface); true: placed at position().
  bool spatial() const { return placement_.spatial; }
  void setSpatial(bool spatial);
  // World position of a spatial source.
  math::Vec3 position() const { return placement_.position; }
  void setPosition(math::Vec3 position);
  // World units within which a spatial source is at full level, and beyond which it gets no
  // quieter; kept at 0 < min <= max.
  float minDistance() const { return placement_.minDistance; }
  float maxDistance() const { return placement_.maxDistance; }
  void setDistances(float minDistance, float maxDistance);

  // Plays the clip from its start (restarting it if it plays); nothing without a clip.
  void play();
  // Stops the clip and every one-shot sound of this source.
  void stop();
  // Plays `clip` once over whatever plays, at volume() × volumeScale (volumeScale >= 0, the
  // product capped at 1) and the current pitch. Nothing for a null clip.
  void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
  // True while the clip or any one-shot sound of this source plays.
  bool isPlaying() const;

 private:
  VoiceSettings settings() const;
  void placeVoices();

  AudioSystem& system_;
  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  float pitch_ = 1;
  VoicePlacement placement_;
  VoiceHandle main_;
  std::vector<VoiceHandle> oneShots_;
};
