/*
 * Draws an on-screen control and tells whether it is pressed, using one rectangle for both so that
 * the touch area matches the picture. The component joins the engine's TouchControls kit in its
 * creation step and leaves it before destruction; in between, the kit calls held() to answer key
 * queries and guiPass() calls it to choose picture and opacity. The kit also supplies the size
 * settings and decides whether the controls are shown.
 */
#include "platform/input/TouchControl.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/gui/UiCanvas.hpp"
#include "platform/gui/UiElement.hpp"
#include "platform/input/TouchControls.hpp"

namespace {
const bool registered =
    registerType<TouchControl>("TouchControl", [](TypeBuilder<TouchControl>& t) {
      std::vector<std::pair<std::string, int>> keys;
      for (int k = 0; k < static_cast<int>(Key::Count); ++k) keys.emplace_back(keyName(Key(k)), k);
      registerEnumNames<Key>(keys);
      t.field("key", &TouchControl::key)
          .field("rect", &TouchControl::rect)
          .field("picture", &TouchControl::picture)
          .field("heldPicture", &TouchControl::heldPicture)
          .field("idleOpacity", &TouchControl::idleOpacity)
          .field("heldOpacity", &TouchControl::heldOpacity)
          .field("guiDepth", &TouchControl::guiDepth);
    });
}  // namespace

math::Rect TouchControl::screenRect() const {
  const math::Vec2 s = engine().screenSize();
  const math::Rect content =
      sceneObject().getComponent<UiElement>()
          ? UiCanvas::rectOf(sceneObject())
          : math::Rect{rect.x * s.x, rect.y * s.y, rect.width * s.x, rect.height * s.y};
  const TouchControls* kit = engine().module<TouchControls>();
  // Without a kit there is no control size or density to apply, so the plain content rectangle is
  // used.
  if (!kit) return content;
  return touch::targetRect(content, s, kit->controlSize(), kit->screenDpi());
}

bool TouchControl::held() const {
  const TouchControls* kit = engine().module<TouchControls>();
  if (kit && !kit->controlsShown()) return false;
  math::Rect r = screenRect();
  const Input& input = engine().input;
  // A touch marked ended is still listed in this frame, so it has to be skipped or the key would
  // stay held after the finger lifts.
  for (const Touch& t : input.touches())
    if (!t.ended && r.contains(t.position)) return true;
  return input.state().mouseHeld && r.contains(input.mousePosition());
}

void TouchControl::creationStep() {
  TouchControls::install(engine()).addControl(*this);
}

void TouchControl::beforeDestroy() {
  // Only looks the kit up, so destroying a control does not install one.
  if (auto* kit = engine().module<TouchControls>()) kit->removeControl(*this);
}

void TouchControl::guiPass() {
  // Set ahead of the early returns, so the depth applies to every kind of GUI event and not just
  // to Repaint.
  engine().setGuiDepth(guiDepth);
  if (engine().guiEvent().kind != GuiEventKind::Repaint) return;
  if (const auto* kit = engine().module<TouchControls>(); kit && !kit->controlsShown()) return;
  bool isHeld = held();
  auto shown = isHeld && heldPicture ? heldPicture : picture;
  if (!shown) return;
  float opacity = math::clamp01(isHeld ? heldOpacity : idleOpacity);
  engine().overlay().add(Quad2D{screenRect(), {0, 0, 1, 1}, shown, {1, 1, 1, opacity}, false});
}
