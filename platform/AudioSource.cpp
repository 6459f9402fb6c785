/*
 * Keeps the source's settings and the handles of the voices it started in the AudioSystem: one
 * main voice for the clip and a list for one-shots. Setters store the value first, then pass it to
 * running voices, so it also holds for the next play.
 */
#include "platform/AudioSource.hpp"

#include <algorithm>

AudioSource::AudioSource(AudioSystem& system) : system_(system) {}

AudioSource::~AudioSource() {
  stop();
}

VoiceSettings AudioSource::settings() const {
  return {volume_, pitch_, loop_, placement_};
}

void AudioSource::placeVoices() {
  system_.setPlacement(main_, placement_);
  for (VoiceHandle v : oneShots_) system_.setPlacement(v, placement_);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again leaves it playing; a different one stops the main voice but not
  // the one-shots.
  if (clip == clip_) return;
  system_.stop(main_);
  clip_ = std::move(clip);
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  system_.setLoop(main_, loop_);
}

void AudioSource::setVolume(float volume) {
  volume_ = AudioSystem::clampVolume(volume);
  system_.setVolume(main_, volume_);
}

void AudioSource::setPitch(float pitch) {
  pitch_ = AudioSystem::clampPitch(pitch);
  system_.setPitch(main_, pitch_);
}

void AudioSource::setSpatial(bool spatial) {
  placement_.spatial = spatial;
  placeVoices();
}

void AudioSource::setPosition(math::Vec3 position) {
  placement_.position = position;
  placeVoices();
}

void AudioSource::setDistances(float minDistance, float maxDistance) {
  placement_.minDistance = minDistance;
  placement_.maxDistance = maxDistance;
  // Clamped after both distances are stored, because the limits depend on each other.
  placement_ = AudioSystem::clampPlacement(placement_);
  placeVoices();
}

void AudioSource::play() {
  // The old voice must stop before its handle is overwritten, or this source could no longer reach
  // it.
  system_.stop(main_);
  main_ = system_.play(clip_, settings());
}

void AudioSource::stop() {
  system_.stop(main_);
  for (VoiceHandle v : oneShots_) system_.stop(v);
  oneShots_.clear();
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  // Finished voices are dropped here, so the list does not grow with every sound fired.
  std::erase_if(oneShots_, [this](VoiceHandle v) { return !system_.isPlaying(v); });
  VoiceSettings s = settings();
  // A volume of 0.8 with a scale of 2 gives 1.6, which is clamped to 1.
  s.volume = AudioSystem::clampVolume(volume_ * volumeScale);
  s.loop = false;
  if (VoiceHandle v = system_.play(std::move(clip), s)) oneShots_.push_back(v);
}

bool AudioSource::isPlaying() const {
  return system_.isPlaying(main_) ||
         std::any_of(oneShots_.begin(), oneShots_.end(),
                     [this](VoiceHandle v) { return system_.isPlaying(v); });
}
