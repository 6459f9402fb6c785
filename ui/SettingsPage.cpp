/*
 * Backs a settings page with one text per setting. An operation opens a GameSettings over the
 * engine's store, alters one value, hands the object to applySettings and rewrites all the texts
 * from that same object. Calibrate takes its own path but ends with the same refresh. The
 * component keeps no copy of a setting, only whether the page is shown, so Open reads the store
 * afresh each time.
 */
#include "ui/SettingsPage.hpp"

#include <cmath>
#include <cstdio>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/gui/UiText.hpp"
#include "ui/GameSettings.hpp"

// Initialising this constant is what runs registerType, so the type is registered without any
// other code calling in here.
static const bool registered =
    registerType<SettingsPage>("SettingsPage", [](TypeBuilder<SettingsPage>& t) {
      // The strings are separate from the C++ identifiers: renaming a member leaves its registered
      // name alone as long as the string stays.
      t.field("page", &SettingsPage::page)
          .field("openedFrom", &SettingsPage::openedFrom)
          .field("musicText", &SettingsPage::musicText)
          .field("effectsText", &SettingsPage::effectsText)
          .field("steeringText", &SettingsPage::steeringText)
          .field("sensitivityText", &SettingsPage::sensitivityText)
          .field("smoothingText", &SettingsPage::smoothingText)
          .field("controlSizeText", &SettingsPage::controlSizeText)
          .field("renderScaleText", &SettingsPage::renderScaleText)
          .field("colourBlindText", &SettingsPage::colourBlindText)
          .field("shown", &SettingsPage::shown);
      t.operation("Open", &SettingsPage::Open)
          .operation("Close", &SettingsPage::Close)
          .operation("StepMusic", &SettingsPage::StepMusic)
          .operation("StepEffects", &SettingsPage::StepEffects)
          .operation("StepSensitivity", &SettingsPage::StepSensitivity)
          .operation("StepControlSize", &SettingsPage::StepControlSize)
          .operation("StepRenderScale", &SettingsPage::StepRenderScale)
          .operation("NextSteering", &SettingsPage::NextSteering)
          .operation("ToggleSmoothing", &SettingsPage::ToggleSmoothing)
          .operation("ToggleColourBlindHud", &SettingsPage::ToggleColourBlindHud)
          .operation("Calibrate", &SettingsPage::Calibrate);
    });

namespace {

// `value` moved by one `step` in `direction`, landing on a whole number of steps so that
// repeated steps do not drift (0.7 + 0.1 shows and stores as 0.8).
float stepped(float value, float step, int32_t direction) {
  // Rounding happens after the move: 0.72 with a step of 0.1 gives 7.2 + 1 = 8.2, then 8, then 0.8
  // going up, and 6.2, then 0.6 going down. A direction of 0 counts as down. No range is applied
  // here, so a step down from 0 passes -0.1 on to the setter.
  return std::round(value / step + (direction > 0 ? 1.0f : -1.0f)) * step;
}

std::string percent(const char* name, float fraction) {
  // Rounds to the nearest whole percent, so a float that lies a hair under 0.8 still reads 80.
  return std::string(name) + " " + std::to_string(std::lround(fraction * 100)) + " %";
}

std::string onOff(const char* name, bool on) {
  return std::string(name) + (on ? ": ON" : ": OFF");
}

void show(SceneObject* object, const std::string& text) {
  // A row whose object is unset, or has no UiText, is skipped without a message, so a page may
  // leave rows out.
  if (!object) return;
  if (UiText* t = object->getComponent<UiText>()) t->text = text;
}

}  // namespace

std::string SettingsPage::musicLabel(const GameSettings& s) {
  return percent("MUSIC", s.musicVolume());
}

std::string SettingsPage::effectsLabel(const GameSettings& s) {
  return percent("EFFECTS", s.effectsVolume());
}

std::string SettingsPage::steeringLabel(const GameSettings& s) {
  switch (s.steering()) {
    case SteeringMethod::Tilt:
      return "STEERING: TILT";
    case SteeringMethod::Keys:
      return "STEERING: KEYS / PAD";
    case SteeringMethod::Touch:
      break;
  }
  // Touch leaves the switch to arrive here, and so would a value outside the enumeration, so the
  // row always has a text.
  return "STEERING: TOUCH";
}

std::string SettingsPage::sensitivityLabel(const GameSettings& s) {
  // The fixed words take 17 characters, which leaves 14 for the number before the terminator;
  // snprintf cuts a longer text off instead of writing past the buffer.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "TILT SENSITIVITY %.1f",
                static_cast<double>(s.tiltSensitivity()));
  return buffer;
}

std::string SettingsPage::smoothingLabel(const GameSettings& s) {
  return onOff("TILT SMOOTHING", s.tiltSmoothing());
}

std::string SettingsPage::controlSizeLabel(const GameSettings& s) {
  return percent("CONTROL SIZE", s.controlSize());
}

std::string SettingsPage::renderScaleLabel(const GameSettings& s) {
  // The render scale is already a percentage and is printed as it is, unlike the control size, a
  // fraction that percent() multiplies by 100.
  return "RENDER SCALE " + std::to_string(s.renderScale()) + " %";
}

std::string SettingsPage::colourBlindLabel(const GameSettings& s) {
  return onOff("COLOUR-BLIND HUD", s.colourBlindHud());
}

void SettingsPage::startUpStep() {
  // Fills the rows only; which objects are active and the shown flag stay as they were until Open
  // or Close.
  showValues(GameSettings(engine().store()));
}

void SettingsPage::Open() {
  // The texts are refreshed before the page is activated, so it never appears with old values.
  showValues(GameSettings(engine().store()));
  if (openedFrom) openedFrom->setActive(false);
  if (page) page->setActive(true);
  shown = true;
}

void SettingsPage::Close() {
  // There is nothing to save here, because each operation has already applied its own change.
  if (page) page->setActive(false);
  if (openedFrom) openedFrom->setActive(true);
  shown = false;
}

// This template can stay out of the header because it is private and its callers are all in this
// file. It calls `apply` before returning, so the lambdas below may capture `direction` by
// reference.
template <class Change>
void SettingsPage::change(Change&& apply) {
  GameSettings settings(engine().store());
  apply(settings);
  applySettings(settings, engine());
  // Reads back from the settings object, not from the value asked for, so the row shows what the
  // setter kept.
  showValues(settings);
}

void SettingsPage::StepMusic(int32_t direction) {
  change(
      [&](GameSettings& s) { s.setMusicVolume(stepped(s.musicVolume(), VolumeStep, direction)); });
}

void SettingsPage::StepEffects(int32_t direction) {
  change([&](GameSettings& s) {
    s.setEffectsVolume(stepped(s.effectsVolume(), VolumeStep, direction));
  });
}

void SettingsPage::StepSensitivity(int32_t direction) {
  change([&](GameSettings& s) {
    s.setTiltSensitivity(stepped(s.tiltSensitivity(), SensitivityStep, direction));
  });
}

void SettingsPage::StepControlSize(int32_t direction) {
  change([&](GameSettings& s) {
    s.setControlSize(stepped(s.controlSize(), ControlSizeStep, direction));
  });
}

void SettingsPage::StepRenderScale(int32_t direction) {
  change([&](GameSettings& s) {
    // Adds in whole percents without snapping to multiples of the step: from 72, a step up asks
    // for 77.
    s.setRenderScale(s.renderScale() + (direction > 0 ? RenderScaleStep : -RenderScaleStep));
  });
}

void SettingsPage::NextSteering() {
  change([](GameSettings& s) {
    // Keys + 1 serves as the number of methods, so Keys wraps to 0. This needs the enumerators to
    // run from 0 without gaps and Keys to be the last; a method added after it would never be
    // reached.
    s.setSteering(static_cast<SteeringMethod>((static_cast<int32_t>(s.steering()) + 1) %
                                              (static_cast<int32_t>(SteeringMethod::Keys) + 1)));
  });
}

void SettingsPage::ToggleSmoothing() {
  change([](GameSettings& s) { s.setTiltSmoothing(!s.tiltSmoothing()); });
}

void SettingsPage::ToggleColourBlindHud() {
  change([](GameSettings& s) { s.setColourBlindHud(!s.colourBlindHud()); });
}

void SettingsPage::Calibrate() {
  // Does not use change(), since calibrateTilt takes the settings and the engine itself and no
  // applySettings call follows it.
  GameSettings settings(engine().store());
  calibrateTilt(settings, engine());
  showValues(settings);
}

void SettingsPage::showValues(const GameSettings& s) {
  // Rewrites every row whichever setting changed, so callers need not say which one it was.
  show(musicText, musicLabel(s));
  show(effectsText, effectsLabel(s));
  show(steeringText, steeringLabel(s));
  show(sensitivityText, sensitivityLabel(s));
  show(smoothingText, smoothingLabel(s));
  show(controlSizeText, controlSizeLabel(s));
  show(renderScaleText, renderScaleLabel(s));
  show(colourBlindText, colourBlindLabel(s));
}
