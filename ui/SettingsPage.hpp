#pragma once
// The settings page, reached from the main menu's start screen and from the pause screen. Its
// interface buttons call the operations below: "-"/"+" pairs step a value, single buttons
// toggle or cycle one. Every change goes through GameSettings, so it is stored and put into
// effect at once, and the row's text shows the new value.

#include <cstdint>
#include <string>

#include "platform/core/Component.hpp"

class GameSettings;
class SceneObject;

class SettingsPage : public Script {
 public:
  static constexpr float VolumeStep = 0.1f;
  static constexpr float SensitivityStep = 0.1f;
  static constexpr float ControlSizeStep = 0.1f;
  static constexpr int32_t RenderScaleStep = 5;

  SceneObject* page = nullptr;        // The page itself, hidden until Open.
  SceneObject* openedFrom = nullptr;  // Hidden while the page shows; null for none.
  // The objects whose UiText shows each setting.
  SceneObject* musicText = nullptr;
  SceneObject* effectsText = nullptr;
  SceneObject* steeringText = nullptr;
  SceneObject* sensitivityText = nullptr;
  SceneObject* smoothingText = nullptr;
  SceneObject* controlSizeText = nullptr;
  SceneObject* renderScaleText = nullptr;
  SceneObject* colourBlindText = nullptr;
  bool shown = false;  // The page shows: from Open until Close.

  // Shows the page with the stored values, hiding openedFrom.
  void Open();
  // Hides the page and shows openedFrom again.
  void Close();
  // Each step moves its setting by one step up (direction > 0) or down; the ends hold.
  void StepMusic(int32_t direction);
  void StepEffects(int32_t direction);
  void StepSensitivity(int32_t direction);
  void StepControlSize(int32_t direction);
  void StepRenderScale(int32_t direction);
  // Touch, tilt, keyboard or gamepad, then touch again.
  void NextSteering();
  void ToggleSmoothing();
  void ToggleColourBlindHud();
  // Takes the device's present attitude as neutral for tilt steering.
  void Calibrate();

  void startUpStep() override;

  // The texts the rows show for `settings`, in the order of the fields above.
  static std::string musicLabel(const GameSettings& settings);
  static std::string effectsLabel(const GameSettings& settings);
  static std::string steeringLabel(const GameSettings& settings);
  static std::string sensitivityLabel(const GameSettings& settings);
  static std::string smoothingLabel(const GameSettings& settings);
  static std::string controlSizeLabel(const GameSettings& settings);
  static std::string renderScaleLabel(const GameSettings& settings);
  static std::string colourBlindLabel(const GameSettings& settings);

 private:
  // Makes one change through the stored settings, applies them and refreshes the texts.
  template <class Change>
  void change(Change&& apply);
  void showValues(const GameSettings& settings);
};
