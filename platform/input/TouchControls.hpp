#pragma once
// The touch-controls kit of one engine: it answers Input::virtualKeyHeld for the keys that
// active, enabled TouchControl components handle, and leaves the other keys to the keyboard.
// While the keyboard or a gamepad drives (engine.input.arbiter) the controls are hidden: they
// neither draw nor hold keys, so every key answers from the keyboard; a touch brings them back.
// It also holds what sizes the controls (touch_target.hpp): the player's control size and the
// screen's density. The first TouchControl that wakes installs it; the runner may install it
// at start-up.

#include <optional>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/input/touch_target.hpp"

class TouchControl;

class TouchControls : public EngineModule {
 public:
  // The kit of `engine`, added and hooked into engine.input on first use.
  static TouchControls& install(Engine& engine);

  // Hooks itself into engine.input as the virtual key provider; made by install.
  explicit TouchControls(Engine& engine);
  // Unhooks the provider from the engine's input.
  ~TouchControls() override;

  // Held state of `k` from the active controls that handle it; nullopt when none does or
  // while the controls are hidden.
  std::optional<bool> keyHeld(Key k) const;
  // False while the keyboard or a gamepad drives: the controls neither draw nor hold keys.
  bool controlsShown() const;

  // Scale of every control's content size; 1 by default.
  float controlSize() const { return controlSize_; }
  // Sets controlSize from the next query or drawing on; a value that is not positive gives 1.
  void setControlSize(float scale);
  // Screen density in dots per inch, for the smallest size of controls and buttons;
  // touch::DefaultDpi until the window tells it.
  float screenDpi() const { return screenDpi_; }
  // Sets screenDpi; a value that is not positive gives touch::DefaultDpi.
  void setScreenDpi(float dpi);
  // Makes `control` known to the kit (its creation step); the kit asks it from then on while
  // its object is active and it is enabled.
  void addControl(TouchControl& control);
  // Forgets `control` (before it is destroyed).
  void removeControl(TouchControl& control);

 private:
  Engine& engine_;
  float controlSize_ = 1;
  float screenDpi_ = touch::DefaultDpi;
  // Every created control, so a key query walks a few controls instead of the scene tree.
  std::vector<TouchControl*> controls_;
};
