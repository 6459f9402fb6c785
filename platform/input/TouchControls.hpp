#pragma once
// The touch-controls kit of one engine: it answers Input::virtualKeyHeld for the keys that
// active, enabled TouchControl components handle, and leaves the other keys to the keyboard.
// The first TouchControl that wakes installs it; the runner may install it at start-up.

#include <optional>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"

class TouchControl;

class TouchControls : public EngineModule {
 public:
  // The kit of `engine`, added and hooked into engine.input on first use.
  static TouchControls& install(Engine& engine);

  // Hooks itself into engine.input as the virtual key provider; made by install.
  explicit TouchControls(Engine& engine);
  // Unhooks the provider from the engine's input.
  ~TouchControls() override;

  // Held state of `k` from the active controls that handle it; nullopt when none does.
  std::optional<bool> keyHeld(Key k) const;
  // Makes `control` known to the kit (its creation step); the kit asks it from then on while
  // its object is active and it is enabled.
  void addControl(TouchControl& control);
  // Forgets `control` (before it is destroyed).
  void removeControl(TouchControl& control);

 private:
  Engine& engine_;
  // Every created control, so a key query walks a few controls instead of the scene tree.
  std::vector<TouchControl*> controls_;
};
