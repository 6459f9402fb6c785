#include "platform/audio/AudioClip.hpp"

#include <atomic>
#include <stdexcept>

#include "platform/audio/decoders.hpp"
#include "platform/core/Assets.hpp"
#include "platform/core/json_file.hpp"
#include "platform/core/log.hpp"

namespace {

constexpr int SilenceRate = 44100;

// The file a bare sound name stands for: the Ogg file when there is one, else the WAV file.
std::string fullName(const std::string& bare) {
  const std::string ogg = "sounds/" + bare + ".ogg";
  return std::filesystem::exists(Assets::pathOf(ogg)) ? ogg : "sounds/" + bare + ".wav";
}

const bool loaderRegistered = [] {
  Assets::registerLoader<AudioClip>([](Assets& assets, const std::string& name) {
    // A bare name goes through its full name, so both spellings share one decoded clip.
    if (!std::filesystem::path(name).has_extension()) return assets.get<AudioClip>(fullName(name));
    const std::filesystem::path path = Assets::pathOf(name);
    try {
      return AudioClip::load(path);
    } catch (const ContentError& e) {
      // One line for the file (the asset cache keeps the silent clip), then silence.
      logWarning("", std::string(e.what()) + "; the sound stays silent");
      return AudioClip::silence(path.string());
    }
  });
  return true;
}();

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frameCount_(0),
      samples_(std::move(samples)) {
  static std::atomic<uint64_t> nextId{1};
  id_ = nextId++;
  if (channels_ != 1 && channels_ != 2)
    throw std::invalid_argument(name_ + ": a clip has 1 or 2 channels, not " +
                                std::to_string(channels_));
  if (sampleRate_ <= 0) throw std::invalid_argument(name_ + ": sample rate must be positive");
  if (samples_.size() % static_cast<size_t>(channels_) != 0)
    throw std::invalid_argument(name_ + ": sample count is not a whole number of frames");
  frameCount_ = samples_.size() / static_cast<size_t>(channels_);
}

std::shared_ptr<AudioClip> AudioClip::deferred(std::string name, int sampleRate, int channels,
                                               size_t frameCount,
                                               std::function<std::vector<int16_t>()> decode) {
  auto clip =
      std::make_shared<AudioClip>(std::move(name), sampleRate, channels, std::vector<int16_t>{});
  clip->frameCount_ = frameCount;
  clip->decode_ = std::move(decode);
  return clip;
}

const std::vector<int16_t>& AudioClip::samples() const {
  std::call_once(decoded_, [this] {
    if (!decode_) return;
    samples_ = decode_();
    // The length was promised before decoding (a silent run timed the clip by it), so it holds.
    samples_.resize(frameCount_ * static_cast<size_t>(channels_));
    decode_ = nullptr;
  });
  return samples_;
}

std::shared_ptr<AudioClip> AudioClip::load(const std::filesystem::path& path) {
  const std::string name = path.string();
  // Bounded like every content file: regular files only, at most MaxContentFileBytes.
  const std::string data = readTextFile(path, name);
  return decode(std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()), name);
}

std::shared_ptr<AudioClip> AudioClip::decode(std::span<const uint8_t> bytes,
                                             const std::string& name) {
  if (bytes.empty()) throw ContentError(name + ": the file is empty");
  if (audio_decoding::looksLikeOgg(bytes)) return audio_decoding::decodeVorbis(bytes, name);
#ifdef __EMSCRIPTEN__
  return audio_decoding::decodeWav(bytes, name);
#else
  return audio_decoding::decodeWithSndfile(bytes, name);
#endif
}

std::shared_ptr<AudioClip> AudioClip::silence(const std::string& name) {
  return std::make_shared<AudioClip>(name, SilenceRate, 1, std::vector<int16_t>{});
}
