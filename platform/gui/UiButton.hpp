#pragma once
// A pressable part of a canvas. A press is a release inside the button after a press inside
// it (mouse or finger); it then calls the C++ listeners and the content's onClick bindings in
// order. A button that is not interactable ignores presses and is drawn dimmed (with its
// disabled picture when it has one). Its state colour also tints its object's image and the
// objects under it, so a button's label dims with it.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/gui/UiBinding.hpp"
#include "platform/math/math.hpp"
#include "platform/render/DrawList2D.hpp"
#include "platform/render/Texture.hpp"

class UiButton : public Component {
 public:
  bool interactable = true;                 // False: dimmed, presses ignored.
  std::shared_ptr<Texture> normalPicture;   // Drawn at rest; null draws no picture of its own.
  std::shared_ptr<Texture> pressedPicture;  // Drawn while held; null keeps the normal one.
  std::shared_ptr<Texture>
      disabledPicture;  // Drawn while not interactable; null keeps the normal one.
  math::Color color = math::Color::white();              // Tint at rest.
  math::Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};   // Tint while held.
  math::Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};  // Tint while not interactable.
  std::vector<UiBinding> onClick;                        // Operations called on a press, in order.

  // Calls the listeners, then the bindings (as a press does, whatever `interactable` says).
  void click();
  // Adds a C++ listener, called before the bindings on every press.
  void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  // The state colour: color times disabledColor or pressedColor as the state asks.
  math::Color tintFor(bool held) const;
  // The picture for the state; null when the button has none.
  std::shared_ptr<Texture> pictureFor(bool held) const;
  // Appends the state picture in `rect` (pixels) with `tint` (state colour included); the
  // canvas calls it.
  void draw(DrawList2D& out, math::Rect rect, math::Color tint, bool held) const;

 private:
  std::vector<std::function<void()>> listeners_;
};
