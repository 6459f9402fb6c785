#pragma once
// Keyboard and gamepad use of the retained interface. Among the interactable buttons of every
// canvas shown, one has the focus: the arrows (the gamepad's pad and left stick arrive as
// arrows) move it to the nearest button in that direction, at once and then repeating while
// held; Return or Space (the gamepad's A) press it as a touch would. Escape (the gamepad's B,
// the phone's back key) presses the back button of the page shown (UiPage), even unseen.
//
// The focus is only drawn once a key was used: the first key after a pointer press shows it
// where it was without acting, and any pointer press on a canvas hides it again. When the
// focused button goes (page change, hidden, no longer interactable) the focus moves to the
// first available button in drawing order.
//
// It reads the keys once a frame before the GUI pass (frame step 7), so the presses it makes
// land before the canvases draw.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/math/math.hpp"

class UiButton;
class UiCanvas;

class UiFocus : public EngineModule {
 public:
  float repeatDelay = 0.4f;      // Real seconds an arrow is held before it repeats.
  float repeatInterval = 0.15f;  // Real seconds between repeats while it stays held.

  // The focus state of `engine`, made on first use (canvases make it).
  static UiFocus& of(Engine& engine);
  // Made by UiFocus::of.
  explicit UiFocus(Engine& engine) : engine_(engine) {}

  // Of `rects` (screen pixels, y down), the one nearest to rects[from] in `direction` (a unit
  // step: (1, 0) right, (0, -1) up): only those whose centre lies ahead of rects[from]'s
  // centre count, the distance across the direction weighing twice the distance along it;
  // ties go to the earlier one. Nullopt when none lies that way.
  static std::optional<size_t> nearestInDirection(const std::vector<math::Rect>& rects, size_t from,
                                                  math::Vec2 direction);

  // Reads this frame's keys: shows, moves or presses the focus, or presses the back button.
  void beforeGuiPass() override;
  // Forgets a focused button that is being destroyed.
  void objectDestroyed(SceneObject& object) override;

  // Counts `canvas` among those whose buttons may take the focus (from its start-up step).
  void add(UiCanvas& canvas);
  // Stops counting `canvas` (before it is destroyed).
  void remove(const UiCanvas& canvas);

  // A pointer went down on a canvas: the focus is no longer drawn.
  void hide() { shown_ = false; }
  // This frame's keys belong to a self-drawn screen lying over the canvases; call from a
  // per-frame step.
  void holdKeys() { heldFrame_ = engine_.time.frameCount; }
  // True while the focus is drawn.
  bool shown() const { return shown_; }
  // The focused button; null when none is available. It may be set while hidden.
  const UiButton* focused() const { return focused_; }
  // Draws the focus frame around `rect` (screen pixels) into the overlay, pulsing; only when
  // shown, from the canvas that holds the focused button, in a Repaint pass.
  void drawFrame(math::Rect rect) const;

 private:
  struct Candidate {
    UiButton* button;
    math::Rect rect;
  };
  std::vector<Candidate> candidates() const;

  Engine& engine_;
  std::vector<UiCanvas*> canvases_;
  const UiButton* focused_ = nullptr;
  bool shown_ = false;
  uint64_t heldFrame_ = ~0ull;
  Key heldKey_ = Key::None;  // The arrow held since its press, which repeats.
  float heldSeconds_ = 0;
  float nextRepeat_ = 0;
};
