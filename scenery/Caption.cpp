/*
 * Draws an optional label and an optional picture button in each GUI pass, turning screen
 * fractions into screen coordinates anew each time, so the layout follows the screen size.
 */
#include "scenery/Caption.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/gui/GuiSkin.hpp"

static const bool registered = registerType<Caption>("Caption", [](TypeBuilder<Caption>& t) {
  t.field("text", &Caption::text).field("rect", &Caption::rect).field("skin", &Caption::skin);
  t.field("button", &Caption::button).field("buttonPressed", &Caption::buttonPressed);
  t.field("buttonRect", &Caption::buttonRect).field("opens", &Caption::opens);
  t.field("depth", &Caption::depth);
});

namespace {
math::Rect onScreen(const math::Rect& f) {
  math::Rect s = Gui::screenRect();
  return {f.x * s.width, f.y * s.height, f.width * s.width, f.height * s.height};
}
}  // namespace

void Caption::guiPass() {
  Gui::setDepth(depth);
  if (skin) Gui::setSkin(skin);
  if (!text.empty()) Gui::label(onScreen(rect), text);
  if (!button) return;
  GuiEvent& e = Gui::event();
  math::Rect r = onScreen(buttonRect);
  if (e.kind == GuiEventKind::MouseDown && r.contains(e.position)) held_ = true;
  // Any release ends the hold, even one outside the button; being tested before the drawing, it
  // brings the normal picture back in the same pass.
  if (e.kind == GuiEventKind::MouseUp) held_ = false;
  if (Gui::pictureButton(r, held_ && buttonPressed ? buttonPressed : button) && !opens.empty())
    engine().loadScene(opens);
}
