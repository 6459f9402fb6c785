#pragma once
// The player's settings: volumes, steering method, tilt sensitivity, calibration and smoothing,
// on-screen control size, render scale and the colour-blind-safe HUD. Each lives in the saved
// store under its own key (race/names.hpp), is written the moment it changes and is read back
// with range checks: a value of the wrong kind or out of range gives the default, with one
// warning naming the key.

#include <cstdint>

#include "platform/input/TiltMapping.hpp"
#include "platform/math/math.hpp"

class Engine;
class SavedStore;

enum class SteeringMethod : int32_t { Touch = 0, Tilt = 1, Keys = 2 };

class GameSettings {
 public:
  static constexpr float DefaultVolume = 1;
  static constexpr SteeringMethod DefaultSteering = SteeringMethod::Touch;
  static constexpr float DefaultTiltSensitivity = 1;
  static constexpr float MinTiltSensitivity = TiltMapping::MinSensitivity;
  static constexpr float MaxTiltSensitivity = TiltMapping::MaxSensitivity;
  static constexpr float MaxCalibration = 2;  // Largest offset component, in g.
  static constexpr float DefaultControlSize = 1;
  static constexpr float MinControlSize = 1, MaxControlSize = 2;
  static constexpr int32_t DefaultRenderScale = 100;
  static constexpr int32_t MinRenderScale = 50, MaxRenderScale = 100;

  // The colour-blind-safe HUD setting alone, for the HUD scripts' set-up; a damaged value reads
  // as off without a word, the start-up read having reported it once.
  static bool storedColourBlindHud(const SavedStore& store);
  // The render scale alone, in percent, for the window's renderer made after the start-up read;
  // a damaged value reads as the default without a word, as above.
  static int32_t storedRenderScale(const SavedStore& store);

  // Reads every setting from `store`, which must outlive this object.
  explicit GameSettings(SavedStore& store);

  float musicVolume() const { return musicVolume_; }
  float effectsVolume() const { return effectsVolume_; }
  SteeringMethod steering() const { return steering_; }
  float tiltSensitivity() const { return tiltSensitivity_; }
  math::Vec3 tiltCalibration() const { return tiltCalibration_; }
  bool tiltSmoothing() const { return tiltSmoothing_; }
  float controlSize() const { return controlSize_; }
  int32_t renderScale() const { return renderScale_; }
  bool colourBlindHud() const { return colourBlindHud_; }

  // Each setter brings its value into range (NaN gives the default) and stores it at once.
  void setMusicVolume(float volume);
  void setEffectsVolume(float volume);
  void setSteering(SteeringMethod method);
  void setTiltSensitivity(float sensitivity);
  void setTiltCalibration(math::Vec3 offset);
  void setTiltSmoothing(bool on);
  void setControlSize(float scale);
  void setRenderScale(int32_t percent);
  void setColourBlindHud(bool on);

 private:
  SavedStore& store_;
  float musicVolume_ = DefaultVolume;
  float effectsVolume_ = DefaultVolume;
  SteeringMethod steering_ = DefaultSteering;
  float tiltSensitivity_ = DefaultTiltSensitivity;
  math::Vec3 tiltCalibration_{0, 0, 0};
  bool tiltSmoothing_ = true;
  float controlSize_ = DefaultControlSize;
  int32_t renderScale_ = DefaultRenderScale;
  bool colourBlindHud_ = false;
};

// Puts the settings into effect where the game can: group gains of the audio system, the tilt
// mapping of the input, the race's tilt flag (Main::motioncontrol, on for tilt steering), the
// size of the touch controls and the render scale of the renderer when there is one.
void applySettings(const GameSettings& settings, Engine& engine);
// Reads the store of `engine` and applies what it holds; run once at start-up.
void applyStoredSettings(Engine& engine);
// Takes the device's current raw attitude as neutral: stores it and applies it.
void calibrateTilt(GameSettings& settings, Engine& engine);
