/*
 * Answers virtual key queries from the on-screen controls. The constructor gives the engine's
 * input a callback that captures this object, and the destructor swaps it for an empty one so that
 * it cannot outlive the kit. Controls are held as plain pointers that the kit does not own, so
 * each must be removed before it is destroyed.
 */
#include "platform/input/TouchControls.hpp"

#include <algorithm>

#include "platform/input/TouchControl.hpp"

TouchControls& TouchControls::install(Engine& engine) {
  if (auto* kit = engine.module<TouchControls>()) return *kit;
  return static_cast<TouchControls&>(engine.addModule(std::make_unique<TouchControls>(engine)));
}

TouchControls::TouchControls(Engine& engine) : engine_(engine) {
  engine_.input.setVirtualKeyProvider([this](Key k) { return keyHeld(k); });
}

TouchControls::~TouchControls() {
  engine_.input.setVirtualKeyProvider({});
}

std::optional<bool> TouchControls::keyHeld(Key k) const {
  if (!controlsShown()) return std::nullopt;
  bool handled = false;
  for (TouchControl* control : controls_) {
    if (!control->enabled() || control->key != k || !control->sceneObject().activeInTree())
      continue;
    handled = true;
    if (control->held()) return true;
  }
  // With two untouched controls for Left the answer is false; if both are disabled it is nullopt,
  // which leaves the key to the keyboard.
  return handled ? std::optional<bool>(false) : std::nullopt;
}

bool TouchControls::controlsShown() const {
  return engine_.input.arbiter.touchControlsVisible();
}

void TouchControls::setControlSize(float scale) {
  // The comparison is also false for NaN, which therefore gives 1 as well.
  controlSize_ = scale > 0 ? scale : 1;
}

void TouchControls::setScreenDpi(float dpi) {
  screenDpi_ = dpi > 0 ? dpi : touch::DefaultDpi;
}

void TouchControls::addControl(TouchControl& control) {
  if (std::find(controls_.begin(), controls_.end(), &control) == controls_.end())
    controls_.push_back(&control);
}

void TouchControls::removeControl(TouchControl& control) {
  std::erase(controls_, &control);
}
