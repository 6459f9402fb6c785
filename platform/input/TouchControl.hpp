#pragma once
// An on-screen control of the touch-controls kit: a picture that holds one virtual key (Up,
// Down, Left, Right or X) while a finger or the held mouse is on it. Input::virtualKeyHeld asks
// the kit (see TouchControls): a key that some active control handles is held exactly while one
// of them is touched; keys that no active control handles answer from the keyboard.
//
// Placement: inside a canvas with a UiElement, the control's content is that anchored rectangle;
// otherwise `rect` gives it in fractions of the screen (x, y, width, height; 0..1 from the
// top-left), so the layout follows the screen size. The kit's control size and the smallest
// fingertip size then grow it from its screen corner (touch::targetRect). The picture is drawn
// semi-transparent in the GUI pass at `guiDepth`, brighter (or with `heldPicture`) while held;
// nothing is drawn or held while the kit hides the controls.

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/input/Input.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"

class TouchControl : public Component {
 public:
  Key key = Key::None;                   // The virtual key it holds.
  math::Rect rect;                       // Fractions of the screen, when not in a canvas.
  std::shared_ptr<Texture> picture;      // Drawn at rest (and held, without heldPicture).
  std::shared_ptr<Texture> heldPicture;  // Drawn while held; null keeps `picture`.
  float idleOpacity = 0.4f;              // Opacity at rest, 0..1.
  float heldOpacity = 0.8f;              // Opacity while held, 0..1.
  int guiDepth = 500;                    // GUI depth of the drawing.

  // The control's rectangle on the screen in pixels now, grown as the kit sizes it.
  math::Rect screenRect() const;
  // True while a finger (not lifting this frame) or the held mouse lies inside the rectangle
  // and the kit shows the controls.
  bool held() const;

  // Installs the kit (TouchControls) on the engine and joins it.
  void creationStep() override;
  // Leaves the kit.
  void beforeDestroy() override;
  // Draws the control in Repaint passes.
  void guiPass() override;
};
