/*
 * Reads settings from the saved store with checks, writes changed ones back, and passes the whole
 * set on to audio, input, race and renderer. The read helpers share one pattern: an absent key
 * quietly gives the fallback, while a value of the wrong kind or out of range gives it with a
 * warning, unless the caller asks for silence. The constructor reads each key once; the getters
 * then answer from memory, and each setter changes field and store together. Setters do not touch
 * the engine: a caller follows them with applySettings, as calibrateTilt does.
 */
#include "ui/GameSettings.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/Main.hpp"
#include "race/names.hpp"

namespace {

// Only reports: the callers return the fallback themselves, and `fallback` is just its text for
// the message.
void fallBack(const char* key, std::string_view expected, std::string_view fallback) {
  logWarning(key, std::string("stored value is not ") + std::string(expected) + "; using " +
                      std::string(fallback));
}

std::optional<float> parseFloat(std::string_view text) {
  float v = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// The shortest decimal text that reads back as the same float (the browser's standard library
// has no float to_chars).
std::string formatFloat(float v) {
  char buffer[32];
  // Six digits do for most settings (0.35 gives "0.35"), but a third needs eight, "0.33333334".
  // Nine digits identify any float, so the loop ends there at the latest, also for a NaN, which
  // equals nothing.
  for (int digits = 6;; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(v));
    if (digits >= 9 || parseFloat(buffer) == v) return buffer;
  }
}

// The text under `key` when there is one; nullopt when absent or of the other kind (reported).
std::optional<std::string> readText(const SavedStore& store, const char* key,
                                    std::string_view expected, std::string_view fallback) {
  // Asked first, so that the marker below cannot also mean "absent", which is normal and not
  // reported.
  if (!store.hasKey(key)) return std::nullopt;
  // No setting is ever stored as a NUL-led text, so meeting this means "held an integer".
  const std::string marker(1, '\0');
  std::string text = store.getString(key, marker);
  if (text == marker) {
    fallBack(key, expected, fallback);
    return std::nullopt;
  }
  return text;
}

// Both bounds are allowed. A number beyond them is refused, not clamped as in the setters: with
// the range 0 to 1 a stored "1.5" gives the fallback, not 1.
float readFloat(const SavedStore& store, const char* key, float lo, float hi, float fallback) {
  const std::string expected = "a decimal text from " + formatFloat(lo) + " to " + formatFloat(hi);
  const std::optional<std::string> text = readText(store, key, expected, formatFloat(fallback));
  if (!text) return fallback;
  const std::optional<float> v = parseFloat(*text);
  if (!v || *v < lo || *v > hi) {
    fallBack(key, expected, formatFloat(fallback));
    return fallback;
  }
  return *v;
}

// `lo` must be above the smallest int32_t and `hi` below the largest, since the markers lie one
// step outside the range.
int32_t readInt(const SavedStore& store, const char* key, int32_t lo, int32_t hi, int32_t fallback,
                bool report = true) {
  if (!store.hasKey(key)) return fallback;
  const std::string expected =
      "an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
  // Either marker is out of every range below, so meeting one of them means "held a text".
  const int32_t a = store.getInt(key, lo - 1), b = store.getInt(key, hi + 1);
  // For the range 0 to 1 the markers are -1 and 2. A stored text returns each marker in turn, so a
  // and b differ; a stored 7 returns 7 twice and fails the range test; a stored 1 passes.
  if (a != b || a < lo || a > hi) {
    if (report) fallBack(key, expected, std::to_string(fallback));
    return fallback;
  }
  return a;
}

// Reads the form setTiltCalibration writes: three decimals with single spaces between. One bad
// component gives up all three, so a half-read offset is never used.
math::Vec3 readVec3(const SavedStore& store, const char* key, float limit) {
  const std::string expected =
      "three decimals \"x y z\" from -" + formatFloat(limit) + " to " + formatFloat(limit);
  const std::optional<std::string> text = readText(store, key, expected, "0 0 0");
  if (!text) return {0, 0, 0};
  float c[3];
  std::string_view rest = *text;
  for (int i = 0; i < 3; ++i) {
    const size_t space = rest.find(' ');
    // Without a further space the length is npos and substr takes all that is left.
    const std::optional<float> v = parseFloat(rest.substr(0, space));
    const bool last = space == std::string_view::npos;
    // The last piece must be the third: "1 2" fails at i = 1, where the text ends too soon, and "1
    // 2 3 4" at i = 2, where a space still follows. A double space leaves an empty piece, which
    // does not parse.
    if (!v || std::abs(*v) > limit || last != (i == 2)) {
      fallBack(key, expected, "0 0 0");
      return {0, 0, 0};
    }
    c[i] = *v;
    if (!last) rest.remove_prefix(space + 1);
  }
  return {c[0], c[1], c[2]};
}

// NaN is caught before the clamp, which would let it through because every comparison with it is
// false; it would then be stored as a text the reader refuses. Infinities end at the nearer bound.
float bring(float v, float lo, float hi, float fallback) {
  return std::isnan(v) ? fallback : std::clamp(v, lo, hi);
}

}  // namespace

bool GameSettings::storedColourBlindHud(const SavedStore& store) {
  return readInt(store, names::ColourBlindHudKey, 0, 1, 0, false) == 1;
}

// Uses the same bounds and default as the constructor, so both reads give the same percentage for
// the same stored value.
int32_t GameSettings::storedRenderScale(const SavedStore& store) {
  return readInt(store, names::RenderScaleKey, MinRenderScale, MaxRenderScale, DefaultRenderScale,
                 false);
}

// Reads without writing: a damaged value stays in the store, and is reported by each new
// GameSettings, until its setter replaces it.
GameSettings::GameSettings(SavedStore& store) : store_(store) {
  musicVolume_ = readFloat(store, names::MusicVolumeKey, 0, 1, DefaultVolume);
  effectsVolume_ = readFloat(store, names::EffectsVolumeKey, 0, 1, DefaultVolume);
  // The cast is sound because readInt lets only 0 to 2 through. A method added after Keys needs
  // this upper bound and the one in setSteering moved.
  steering_ = static_cast<SteeringMethod>(
      readInt(store, names::SteeringKey, static_cast<int32_t>(SteeringMethod::Touch),
              static_cast<int32_t>(SteeringMethod::Keys), static_cast<int32_t>(DefaultSteering)));
  tiltSensitivity_ = readFloat(store, names::TiltSensitivityKey, MinTiltSensitivity,
                               MaxTiltSensitivity, DefaultTiltSensitivity);
  tiltCalibration_ = readVec3(store, names::TiltCalibrationKey, MaxCalibration);
  // The fallback is 1, so smoothing is on for a player who never chose.
  tiltSmoothing_ = readInt(store, names::TiltSmoothingKey, 0, 1, 1) == 1;
  controlSize_ =
      readFloat(store, names::ControlSizeKey, MinControlSize, MaxControlSize, DefaultControlSize);
  renderScale_ =
      readInt(store, names::RenderScaleKey, MinRenderScale, MaxRenderScale, DefaultRenderScale);
  colourBlindHud_ = readInt(store, names::ColourBlindHudKey, 0, 1, 0) == 1;
}

// Stored as text because readFloat expects text: 0.35 is written as "0.35", and 1.4 is limited
// first and written as "1".
void GameSettings::setMusicVolume(float volume) {
  musicVolume_ = bring(volume, 0, 1, DefaultVolume);
  store_.setString(names::MusicVolumeKey, formatFloat(musicVolume_));
}

void GameSettings::setEffectsVolume(float volume) {
  effectsVolume_ = bring(volume, 0, 1, DefaultVolume);
  store_.setString(names::EffectsVolumeKey, formatFloat(effectsVolume_));
}

void GameSettings::setSteering(SteeringMethod method) {
  const auto n = static_cast<int32_t>(method);
  // A number that names no method becomes the default, since methods have no nearest neighbour to
  // clamp to.
  steering_ = n >= 0 && n <= static_cast<int32_t>(SteeringMethod::Keys) ? method : DefaultSteering;
  store_.setInt(names::SteeringKey, static_cast<int32_t>(steering_));
}

void GameSettings::setTiltSensitivity(float sensitivity) {
  tiltSensitivity_ =
      bring(sensitivity, MinTiltSensitivity, MaxTiltSensitivity, DefaultTiltSensitivity);
  store_.setString(names::TiltSensitivityKey, formatFloat(tiltSensitivity_));
}

void GameSettings::setTiltCalibration(math::Vec3 offset) {
  // Each axis is limited by itself: (3, NaN, -0.5) becomes (2, 0, -0.5) and is stored as "2 0
  // -0.5". The single spaces are what readVec3 splits at.
  tiltCalibration_ = {bring(offset.x, -MaxCalibration, MaxCalibration, 0),
                      bring(offset.y, -MaxCalibration, MaxCalibration, 0),
                      bring(offset.z, -MaxCalibration, MaxCalibration, 0)};
  store_.setString(names::TiltCalibrationKey, formatFloat(tiltCalibration_.x) + " " +
                                                  formatFloat(tiltCalibration_.y) + " " +
                                                  formatFloat(tiltCalibration_.z));
}

void GameSettings::setTiltSmoothing(bool on) {
  tiltSmoothing_ = on;
  store_.setInt(names::TiltSmoothingKey, on ? 1 : 0);
}

void GameSettings::setControlSize(float scale) {
  controlSize_ = bring(scale, MinControlSize, MaxControlSize, DefaultControlSize);
  store_.setString(names::ControlSizeKey, formatFloat(controlSize_));
}

void GameSettings::setRenderScale(int32_t percent) {
  // 30 becomes 50 and 120 becomes 100.
  renderScale_ = std::clamp(percent, MinRenderScale, MaxRenderScale);
  store_.setInt(names::RenderScaleKey, renderScale_);
}

// applySettings leaves this setting out; it is handed on through the store, by way of
// storedColourBlindHud.
void GameSettings::setColourBlindHud(bool on) {
  colourBlindHud_ = on;
  store_.setInt(names::ColourBlindHudKey, on ? 1 : 0);
}

// Sets everything again from `settings` on each call, so it can be repeated after any change
// without knowing which value moved.
void applySettings(const GameSettings& settings, Engine& engine) {
  AudioSystem& audio = AudioSystem::of(engine);
  audio.setGroupGain(AudioGroup::Music, settings.musicVolume());
  audio.setGroupGain(AudioGroup::Effects, settings.effectsVolume());
  TiltMapping& tilt = engine.input.tilt;
  tilt.setOffset(settings.tiltCalibration());
  tilt.setSensitivity(settings.tiltSensitivity());
  tilt.setCutoffHz(settings.tiltSmoothing() ? TiltMapping::DefaultCutoffHz : 0);
  // The race's flag and the input's come from the same comparison and must agree. Touch and Keys
  // both turn tilt off.
  Main::motioncontrol = settings.steering() == SteeringMethod::Tilt;
  engine.input.tiltSteering = Main::motioncontrol;
  TouchControls::install(engine).setControlSize(settings.controlSize());
  // Without a renderer the scale is skipped here; one made later can get it from
  // storedRenderScale. The percentage becomes a fraction: 75 gives 0.75.
  if (auto* renderer = engine.module<Renderer>())
    renderer->setRenderScale(static_cast<float>(settings.renderScale()) / 100);
}

// The settings object lives only for this call; its getters return copies, so nothing is left
// referring to it.
void applyStoredSettings(Engine& engine) {
  applySettings(GameSettings(engine.store()), engine);
}

// Works the offset out on a mapping of its own, then sends it through the setter, so the live
// mapping receives the limited and stored value. It starts from the raw reading, not from one
// already shifted by an earlier calibration.
void calibrateTilt(GameSettings& settings, Engine& engine) {
  TiltMapping neutral;
  neutral.calibrate(engine.input.rawAcceleration());
  settings.setTiltCalibration(neutral.offset());
  applySettings(settings, engine);
}
