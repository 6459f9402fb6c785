/*
 * Chooses a button's tint and picture from its state and runs its actions. tintFor and pictureFor
 * turn interactable and the caller's held flag into a look, draw adds that picture with the tint
 * it is given, and click runs the two kinds of action in turn.
 */
#include "platform/gui/UiButton.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace {
const bool registered = registerType<UiButton>("UiButton", [](TypeBuilder<UiButton>& t) {
  t.field("interactable", &UiButton::interactable)
      .field("normalPicture", &UiButton::normalPicture)
      .field("pressedPicture", &UiButton::pressedPicture)
      .field("disabledPicture", &UiButton::disabledPicture)
      .field("color", &UiButton::color)
      .field("pressedColor", &UiButton::pressedColor)
      .field("disabledColor", &UiButton::disabledColor)
      .field("onClick", &UiButton::onClick);
});
}  // namespace

void UiButton::click() {
  // Copies: a listener or an operation may change this button's lists.
  auto listeners = listeners_;
  for (auto& listener : listeners) listener();
  auto bindings = onClick;
  Engine& e = engine();
  std::string owner = sceneObject().path() + ": onClick";
  // The loop uses only locals, and the index added to owner tells the log which entry failed, as
  // in "/Canvas/Play: onClick[0]".
  for (size_t i = 0; i < bindings.size(); ++i)
    bindings[i].invoke(e, owner + "[" + std::to_string(i) + "]");
}

math::Color UiButton::tintFor(bool held) const {
  // Not interactable wins over held, so a button switched off during a press dims at once.
  if (!interactable) return color * disabledColor;
  return held ? color * pressedColor : color;
}

std::shared_ptr<Texture> UiButton::pictureFor(bool held) const {
  if (!interactable && disabledPicture) return disabledPicture;
  if (interactable && held && pressedPicture) return pressedPicture;
  return normalPicture;
}

void UiButton::draw(DrawList2D& out, math::Rect rect, math::Color tint, bool held) const {
  auto picture = pictureFor(held);
  // A null picture must stop here, because a quad without one draws as a flat colour.
  if (!picture || tint.a <= 0 || rect.width <= 0 || rect.height <= 0) return;
  out.add(Quad2D{rect, {0, 0, 1, 1}, picture, tint, false});
}
