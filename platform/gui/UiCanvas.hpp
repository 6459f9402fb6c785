#pragma once
// The root of a retained interface: it draws its object's hierarchy (images, texts, buttons)
// over the screen and lets mouse and fingers press its buttons. It runs in the engine's GUI
// pass like any script's guiPass, at the GUI depth `guiDepth`: the default 1000 puts it under
// the immediate-mode screens (depth 0), which draw on top and see presses first.
//
// Draw order is hierarchy order: an object's own image, button picture and text, then its
// children in order, so later objects lie on top. Presses go to the topmost button under the
// pointer; an image with blocksPresses stops them from reaching what lies under it. A button
// drawn smaller than a fingertip takes presses over a fingertip-sized area round its middle
// (touch::hitRect, at the touch-controls kit's screen density).
//
// The canvas is scaled so that its reference resolution fills the screen: the scale is
// (W / refW)^(1 - m) * (H / refH)^m with m = matchWidthOrHeight (0 follows the width, 1 the
// height).
//
// Its buttons also take the keyboard and gamepad focus (UiFocus), which it draws round the
// focused one; a pointer press on it hides that focus.

#include <map>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

struct GuiEvent;
class UiButton;
class UiImage;
class UiText;

class UiCanvas : public Component {
 public:
  math::Vec2 referenceResolution{1280, 720};  // Reference pixels that fill the screen.
  float matchWidthOrHeight = 0.5f;            // 0..1, see above.
  int guiDepth = 1000;                        // GUI depth of the whole canvas.

  // Screen pixels per reference pixel at the current screen size.
  float scale() const;
  // Rectangle of `object` in screen pixels: through its UiElement ancestors up to the nearest
  // canvas (the whole screen); at scale 1 from the whole screen when no canvas is above it.
  static math::Rect rectOf(const SceneObject& object);

  // Offers its buttons to the keyboard focus.
  void startUpStep() override;
  // Takes presses in MouseDown and MouseUp passes and draws the hierarchy in Repaint passes.
  void guiPass() override;
  // Withdraws its buttons from the keyboard focus.
  void beforeDestroy() override;

  // One visible part of the hierarchy, in drawing order (tests and tools inspect it).
  struct Entry {
    SceneObject* object = nullptr;
    math::Rect rect;   // Screen pixels.
    math::Color tint;  // The state colours of the buttons at and above it.
    UiImage* image = nullptr;
    UiButton* button = nullptr;
    UiText* text = nullptr;
  };
  // The active, enabled parts under this canvas in drawing order (nested canvases left out).
  std::vector<Entry> entries() const;
  // True while `button` is held down by a pointer that went down on it.
  bool isHeld(const UiButton& button) const;

 private:
  void collect(SceneObject& object, math::Rect parent, math::Color tint, float scale, bool root,
               std::vector<Entry>& out) const;
  // Where a press counts for `entry`: its rectangle, widened to a fingertip for buttons.
  math::Rect pressArea(const Entry& entry) const;
  void press(GuiEvent& event);
  void release(GuiEvent& event);
  void draw();
  std::map<int, const UiButton*> pressed_;  // Pointer -> button it went down on.
};
