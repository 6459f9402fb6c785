/*
 * Keeps the source's settings and the handles of the voices it started, main_ for the clip and
 * oneShots_ for sounds on top, and turns both into AudioSystem calls. Level, pitch and loop
 * changes are stored, then passed to main_ alone; placement changes reach the one-shots too. Until
 * a sound is first started system_ is null, and changes just wait in the fields.
 */
#include "platform/audio/AudioSource.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

const bool AudioSource::registered_ =
    registerType<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& t) {
      t.field("clip", &AudioSource::clip_).field("loop", &AudioSource::loop_);
      t.field("volume", &AudioSource::volume_).field("pitch", &AudioSource::pitch_);
      t.field("spatial", &AudioSource::spatial_);
      t.field("minDistance", &AudioSource::minDistance_)
          .field("maxDistance", &AudioSource::maxDistance_);
      t.field("playOnAwake", &AudioSource::playOnAwake_);
    });

AudioSource::~AudioSource() {
  stop();
}

AudioSystem& AudioSource::audio() {
  // Only the two play methods come through here, since the lookup may install a system and open
  // the device; the others test system_ instead.
  if (!system_) system_ = &AudioSystem::of(engine());
  return *system_;
}

VoicePlacement AudioSource::placement() const {
  VoicePlacement p{spatial_, {}, minDistance_, maxDistance_};
  if (spatial_) p.position = sceneObject().position();
  return p;
}

VoiceSettings AudioSource::settings() const {
  return {volume_, pitch_, loop_, placement(), group_};
}

void AudioSource::placeVoices() {
  if (!system_) return;
  VoicePlacement p = placement();
  system_->setPlacement(main_, p);
  for (VoiceHandle v : oneShots_) system_->setPlacement(v, p);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again must not cut the sound, hence the return before the stop.
  if (clip == clip_) return;
  if (system_) system_->stop(main_);
  clip_ = std::move(clip);
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (system_) system_->setLoop(main_, loop_);
}

void AudioSource::setVolume(float volume) {
  volume_ = AudioSystem::clampVolume(volume);
  if (system_) system_->setVolume(main_, volume_);
}

void AudioSource::setPitch(float pitch) {
  pitch_ = AudioSystem::clampPitch(pitch);
  if (system_) system_->setPitch(main_, pitch_);
}

void AudioSource::setSpatial(bool spatial) {
  spatial_ = spatial;
  placeVoices();
}

void AudioSource::setDistances(float minDistance, float maxDistance) {
  // Only the distances are read back, so the position stays at its default. Distances 5 and 2 come
  // out as 5 and 5.
  VoicePlacement p = AudioSystem::clampPlacement({spatial_, {}, minDistance, maxDistance});
  minDistance_ = p.minDistance;
  maxDistance_ = p.maxDistance;
  placeVoices();
}

void AudioSource::play() {
  if (!clip_ || !activeAndEnabled()) return;
  // main_ is about to be overwritten; without its handle the old sound could no longer be stopped
  // from here.
  audio().stop(main_);
  main_ = audio().play(clip_, settings());
}

void AudioSource::stop() {
  if (!system_) return;
  system_->stop(main_);
  for (VoiceHandle v : oneShots_) system_->stop(v);
  oneShots_.clear();
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip || !activeAndEnabled()) return;
  AudioSystem& a = audio();
  // Drops the handles of finished sounds, or the list would grow with each shot until stop().
  std::erase_if(oneShots_, [&a](VoiceHandle v) { return !a.isPlaying(v); });
  VoiceSettings s = settings();
  s.volume = AudioSystem::clampVolume(volume_ * volumeScale);
  s.loop = false;
  if (VoiceHandle v = a.play(std::move(clip), s)) oneShots_.push_back(v);
}

bool AudioSource::isPlaying() const {
  if (!system_) return false;
  return system_->isPlaying(main_) ||
         std::any_of(oneShots_.begin(), oneShots_.end(),
                     [this](VoiceHandle v) { return system_->isPlaying(v); });
}

void AudioSource::creationStep() {
  // The registered fields point straight at the members, so values set through them bypass the
  // setters' limits.
  volume_ = AudioSystem::clampVolume(volume_);
  pitch_ = AudioSystem::clampPitch(pitch_);
  setDistances(minDistance_, maxDistance_);
}

void AudioSource::onEnabled() {
  if (playOnAwake_) play();
}

void AudioSource::onDisabled() {
  stop();
}

void AudioSource::afterFrameStep() {
  if (spatial_ && isPlaying()) placeVoices();
}
