/*
 * Plays clips on a fixed pool of voices, each backed by an OpenAL source or, without a device, by
 * a clock of its own; a null device_ selects the silent path throughout. play() claims a voice,
 * stamps it with a new serial and returns slot and serial, and later calls on that sound go
 * through find(), which turns stale handles away. A voice is in use exactly while it holds a clip.
 * advance(), called from endFrame() once installed, reclaims ended voices and then the buffers of
 * clips that are gone.
 */
#include "platform/audio/AudioSystem.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/core/log.hpp"
#include "platform/render/Camera.hpp"

namespace {

// The AL context is process-wide, so only one system may own it.
bool deviceTaken = false;

// OpenAL's output libraries (ALSA in particular) print several lines of their own when no device
// exists. While a device is opened their output goes nowhere, so a machine without sound gets
// our single line; ALSOFT_LOGLEVEL being set means someone wants to see those lines.
class QuietStderr {
 public:
  QuietStderr() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    // Text buffered before the switch must still reach the real stderr.
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int null = open("/dev/null", O_WRONLY);
    // Replacing the descriptor itself also catches output that C libraries write, which
    // redirecting a C++ stream would miss.
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    // Flushed while the descriptor still points at /dev/null, so lines left in the buffer vanish
    // instead of appearing after the restore.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// A note when silence was asked for, a warning when the device let the game down.
void logSilent(LogLevel level, const std::string& why) {
  logLine(level, "audio", why + "; running silent");
}

// OpenAL is right-handed with the same x and y as the game, so only z flips.
void toAl(math::Vec3 v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

}  // namespace

float AudioSystem::clampVolume(float v) {
  // A comparison with NaN is false, so NaN takes the 0 branch.
  return v > 0 ? std::min(v, 1.0f) : 0.0f;
}

float AudioSystem::clampPitch(float p) {
  return p >= MinPitch ? std::min(p, MaxPitch) : MinPitch;
}

VoicePlacement AudioSystem::clampPlacement(VoicePlacement p) {
  constexpr float Smallest = 0.01f;
  // Written as a negated >= so that NaN is replaced too. The minimum is settled first because the
  // maximum is measured against it: 0 and 0.005 become 0.01 and 0.01.
  if (!(p.minDistance >= Smallest)) p.minDistance = Smallest;
  if (!(p.maxDistance >= p.minDistance)) p.maxDistance = p.minDistance;
  return p;
}

struct AudioSystem::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
};

AudioSystem::AudioSystem(AudioMode mode, int voiceLimit) {
  if (voiceLimit < 1) throw std::invalid_argument("AudioSystem: voiceLimit must be at least 1");
  // Sized before the silent returns, because a silent system hands out voices under the same
  // limit.
  voices_.resize(static_cast<size_t>(voiceLimit));

  if (mode == AudioMode::Silent) {
    logSilent(LogLevel::Info, "silent mode");
    return;
  }
  if (const char* setting = std::getenv("RACER_AUDIO");
      setting && std::strcmp(setting, "off") == 0) {
    logSilent(LogLevel::Info, "RACER_AUDIO=off");
    return;
  }
  if (deviceTaken) {
    logSilent(LogLevel::Warning, "another audio system holds the device");
    return;
  }

  auto d = std::make_unique<Device>();
  {
    QuietStderr quiet;
    d->device = alcOpenDevice(nullptr);
  }
  if (!d->device) {
    logSilent(LogLevel::Warning,
              "no audio device could be opened (set ALSOFT_LOGLEVEL=3 for the reason)");
    return;
  }
  d->context = alcCreateContext(d->device, nullptr);
  if (!d->context || !alcMakeContextCurrent(d->context)) {
    if (d->context) alcDestroyContext(d->context);
    alcCloseDevice(d->device);
    logSilent(LogLevel::Warning, "the audio device refused a context");
    return;
  }
  // Inverse-distance with clamping: full level inside minDistance, min/distance beyond it, no
  // further fall past maxDistance.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // Clears any earlier error, so the check in the loop speaks only for alGenSources.
  alGetError();
  for (Voice& v : voices_) {
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) {
      v.source = 0;
      break;
    }
  }
  // A device may grant fewer sources than asked; the pool is then that much smaller.
  voices_.erase(
      std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.source == 0; }),
      voices_.end());
  // With no source granted the system falls back to silent mode, which needs no sources, so the
  // pool gets its full size back.
  if (voices_.empty()) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(d->context);
    alcCloseDevice(d->device);
    voices_.resize(static_cast<size_t>(voiceLimit));
    logSilent(LogLevel::Warning, "the audio device gave no voices");
    return;
  }
  // Ownership passes on only after every step has succeeded. The early returns above close the
  // device by hand, and the destructor closes it only when device_ is set.
  device_ = std::move(d);
  deviceTaken = true;
}

AudioSystem::~AudioSystem() {
  // Releasing detaches the buffers from their sources; OpenAL refuses to delete a buffer still
  // attached to one. The context must outlive both kinds of deletion, so it goes after them and
  // before its device.
  for (Voice& v : voices_) release(v);
  if (!device_) return;
  for (Voice& v : voices_) alDeleteSources(1, &v.source);
  for (auto& [id, upload] : uploads_) alDeleteBuffers(1, &upload.buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(device_->context);
  alcCloseDevice(device_->device);
  deviceTaken = false;
}

AudioSystem& AudioSystem::install(Engine& engine, AudioMode mode, int voiceLimit) {
  if (engine.module<AudioSystem>())
    throw std::logic_error("AudioSystem: the engine already has one");
  auto system = std::make_unique<AudioSystem>(mode, voiceLimit);
  system->engine_ = &engine;
  return static_cast<AudioSystem&>(engine.addModule(std::move(system)));
}

AudioSystem& AudioSystem::of(Engine& engine) {
  if (AudioSystem* existing = engine.module<AudioSystem>()) return *existing;
  return install(engine);
}

void AudioSystem::endFrame() {
  if (!engine_) return;
  // The player hears from the main view: the enabled camera drawn first.
  if (device_) {
    // Among cameras of equal depth the first one found wins, as the comparison is strict.
    Camera* main = nullptr;
    for (Camera* c : engine_->findComponents<Camera>())
      if (c->enabled() && (!main || c->depth < main->depth)) main = c;
    if (main) {
      SceneObject& o = main->sceneObject();
      setListener(o.position(), o.forward(), o.up());
    }
  }
  advance(engine_->time.realFrameTime);
}

void AudioSystem::setListener(math::Vec3 position, math::Vec3 forward, math::Vec3 up) {
  if (!device_) return;
  ALfloat p[3], orientation[6];
  toAl(position, p);
  toAl(forward, orientation);
  // OpenAL takes the orientation as six floats, forward then up.
  toAl(up, orientation + 3);
  alListenerfv(AL_POSITION, p);
  alListenerfv(AL_ORIENTATION, orientation);
}

AudioSystem::Voice* AudioSystem::find(VoiceHandle handle) {
  if (!handle || handle.slot >= voices_.size()) return nullptr;
  Voice& v = voices_[handle.slot];
  // The serial tells apart sounds that used the same slot. If slot 3 held serial 7 and now holds
  // 12, the handle {3, 7} finds nothing.
  return v.clip && v.serial == handle.serial ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::find(VoiceHandle handle) const {
  return const_cast<AudioSystem*>(this)->find(handle);
}

bool AudioSystem::ended(const Voice& v) const {
  // Needs a voice that holds a clip, as the duration is read from it. On a device the source's own
  // state decides instead.
  if (!device_) return !v.settings.loop && v.clipTime >= v.clip->duration();
  ALint state = AL_STOPPED;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  return state != AL_PLAYING;
}

void AudioSystem::release(Voice& v) {
  // A free voice is left alone, so releasing twice does no harm. The serial stays behind, but
  // find() also asks for a clip.
  if (!v.clip) return;
  if (device_) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
  }
  v.clip.reset();
}

// Tries the cheapest choice first: a free voice, then one whose sound has ended since the last
// advance(), and only then cuts a sound. With serial 4 looping and 6 and 9 not, 6 is cut. The
// result holds no clip, or is null when every voice loops.
AudioSystem::Voice* AudioSystem::freeVoice() {
  for (Voice& v : voices_)
    if (!v.clip) return &v;
  for (Voice& v : voices_)
    if (ended(v)) {
      release(v);
      return &v;
    }
  Voice* oldest = nullptr;
  for (Voice& v : voices_)
    if (!v.settings.loop && (!oldest || v.serial < oldest->serial)) oldest = &v;
  if (oldest) release(*oldest);
  return oldest;
}

unsigned AudioSystem::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
  // One buffer serves all voices playing the same clip. A refused upload is not recorded, so the
  // next play() tries again.
  if (auto it = uploads_.find(clip->id()); it != uploads_.end()) return it->second.buffer;
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const auto& samples = clip->samples();
  // OpenAL wants the size in bytes: 1000 stereo frames are 2000 samples, or 4000 bytes.
  alBufferData(buffer, clip->channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
               samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
               clip->sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    logWarning("audio", clip->name() + ": the device could not take the clip");
    return 0;
  }
  // The entry holds the clip weakly, so the cache does not keep it in memory; advance() notices
  // when it has expired.
  uploads_[clip->id()] = Upload{clip, buffer};
  return buffer;
}

void AudioSystem::applyPlacement(const Voice& v) {
  const VoicePlacement& p = v.settings.placement;
  ALfloat at[3] = {0, 0, 0};
  if (p.spatial) toAl(p.position, at);
  // A 2D voice sits on the listener, so nothing pans or fades it.
  alSourcei(v.source, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
  alSourcefv(v.source, AL_POSITION, at);
  alSourcef(v.source, AL_REFERENCE_DISTANCE, p.minDistance);
  alSourcef(v.source, AL_MAX_DISTANCE, p.maxDistance);
  alSourcef(v.source, AL_ROLLOFF_FACTOR, p.spatial ? 1.0f : 0.0f);
}

VoiceHandle AudioSystem::play(std::shared_ptr<const AudioClip> clip,
                              const VoiceSettings& settings) {
  if (!clip || clip->frameCount() == 0) return {};
  // Uploaded before a voice is claimed, so a clip the device refuses does not cut another sound.
  unsigned buffer = device_ ? bufferFor(clip) : 0;
  if (device_ && buffer == 0) return {};
  Voice* v = freeVoice();
  if (!v) return {};
  v->clip = std::move(clip);
  // Incremented first, so serials start at 1 and 0 stays free to mean "no sound".
  v->serial = ++lastSerial_;
  v->settings = {clampVolume(settings.volume), clampPitch(settings.pitch), settings.loop,
                 clampPlacement(settings.placement), settings.group};
  v->clipTime = 0;
  if (device_) {
    // A reused source still carries the last sound's settings, so each one is set again before it
    // starts.
    alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(v->source, AL_GAIN, heard(*v));
    alSourcef(v->source, AL_PITCH, v->settings.pitch);
    alSourcei(v->source, AL_LOOPING, v->settings.loop ? AL_TRUE : AL_FALSE);
    applyPlacement(*v);
    alSourcePlay(v->source);
  }
  // The slot is the voice's index, which stays valid because the pool is not resized after
  // construction.
  return {static_cast<uint32_t>(v - voices_.data()), v->serial};
}

void AudioSystem::stop(VoiceHandle voice) {
  if (Voice* v = find(voice)) release(*v);
}

bool AudioSystem::isPlaying(VoiceHandle voice) const {
  const Voice* v = find(voice);
  return v && !ended(*v);
}

void AudioSystem::setVolume(VoiceHandle voice, float volume) {
  Voice* v = find(voice);
  if (!v) return;
  v->settings.volume = clampVolume(volume);
  if (device_) alSourcef(v->source, AL_GAIN, heard(*v));
}

void AudioSystem::setGroupGain(AudioGroup group, float gain) {
  // Stored even when silent, since playing() reports the level with the gain applied.
  groupGains_[static_cast<size_t>(group)] = clampVolume(gain);
  if (!device_) return;
  for (const Voice& v : voices_)
    if (v.clip && v.settings.group == group) alSourcef(v.source, AL_GAIN, heard(v));
}

float AudioSystem::heard(const Voice& v) const {
  // A voice at 0.5 in a group at 0.4 is heard at 0.2.
  return v.settings.volume * groupGain(v.settings.group);
}

void AudioSystem::setPitch(VoiceHandle voice, float pitch) {
  Voice* v = find(voice);
  if (!v) return;
  v->settings.pitch = clampPitch(pitch);
  if (device_) alSourcef(v->source, AL_PITCH, v->settings.pitch);
}

void AudioSystem::setLoop(VoiceHandle voice, bool loop) {
  Voice* v = find(voice);
  if (!v) return;
  v->settings.loop = loop;
  if (device_) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSystem::setPlacement(VoiceHandle voice, const VoicePlacement& placement) {
  Voice* v = find(voice);
  if (!v) return;
  v->settings.placement = clampPlacement(placement);
  if (device_) applyPlacement(*v);
}

std::vector<PlayingSound> AudioSystem::playing() const {
  std::vector<PlayingSound> out;
  for (const Voice& v : voices_)
    if (v.clip && !ended(v)) out.push_back({v.clip, v.settings, v.serial, heard(v)});
  // Slots are reused in whatever order they fall free, so pool order says nothing about age;
  // serials do.
  std::sort(out.begin(), out.end(),
            [](const PlayingSound& a, const PlayingSound& b) { return a.serial < b.serial; });
  return out;
}

void AudioSystem::advance(float seconds) {
  // Negative or NaN time counts as zero, so the clock cannot run backwards.
  const double dt = seconds > 0 ? seconds : 0.0;
  for (Voice& v : voices_) {
    if (!v.clip) continue;
    if (!device_) {
      // At pitch 2, half a second moves the clock one clip second. A looping 3-second clip at 2.5
      // reaches 3.5 and wraps to 0.5, so switching the loop off later lets it finish its current
      // pass.
      v.clipTime += dt * v.settings.pitch;
      if (v.settings.loop) v.clipTime = std::fmod(v.clipTime, v.clip->duration());
    }
    // Done before the buffer sweep: if the voice held the last reference to its clip, the buffer
    // goes in this same call.
    if (ended(v)) release(v);
  }
  // Clips nobody holds any more give their device copies back; a voice holds its clip while it
  // plays, so no voice still uses these.
  for (auto it = uploads_.begin(); it != uploads_.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.buffer);
      it = uploads_.erase(it);
    } else {
      ++it;
    }
  }
}
