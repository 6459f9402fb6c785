/*
 * Lays out, draws and presses the parts of one object hierarchy. entries walks the tree afresh for
 * each draw and release and for each press still unused, handing rectangles and tints from parent
 * to child, so no layout is kept between passes. What carries over from a press to its release is
 * pressed_; isHeld reads it, and the tint of a held button and its children follows. UiFocus finds
 * its buttons through the same entries.
 */
#include "platform/gui/UiCanvas.hpp"

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/gui/UiButton.hpp"
#include "platform/gui/UiElement.hpp"
#include "platform/gui/UiFocus.hpp"
#include "platform/gui/UiImage.hpp"
#include "platform/gui/UiText.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/input/touch_target.hpp"

namespace {
const bool registered = registerType<UiCanvas>("UiCanvas", [](TypeBuilder<UiCanvas>& t) {
  t.field("referenceResolution", &UiCanvas::referenceResolution)
      .field("matchWidthOrHeight", &UiCanvas::matchWidthOrHeight)
      .field("guiDepth", &UiCanvas::guiDepth);
});

template <class T>
T* enabledPart(const SceneObject& o) {
  T* part = o.getComponent<T>();
  return part && part->enabled() ? part : nullptr;
}
}  // namespace

float UiCanvas::scale() const {
  math::Vec2 screen = engine().screenSize();
  // A reference size that is not positive cannot be used as a divisor, so lengths stay unscaled.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // In double so that equal width and height ratios give exactly that ratio.
  double m = math::clamp01(matchWidthOrHeight);
  // On a 2560 x 720 screen with the default 1280 x 720 and m = 0.5, this is 2^0.5 * 1^0.5, about
  // 1.41.
  return static_cast<float>(std::pow(double(screen.x) / referenceResolution.x, 1 - m) *
                            std::pow(double(screen.y) / referenceResolution.y, m));
}

math::Rect UiCanvas::rectOf(const SceneObject& object) {
  std::vector<const SceneObject*> chain;
  const UiCanvas* canvas = nullptr;
  for (const SceneObject* o = &object; o; o = o->parent()) {
    // The canvas's own object stays out of the chain, so a UiElement on it has no effect, just as
    // collect ignores one on the root.
    if ((canvas = o->getComponent<UiCanvas>())) break;
    chain.push_back(o);
  }
  math::Vec2 screen = object.engine().screenSize();
  math::Rect rect{0, 0, screen.x, screen.y};
  float s = canvas ? canvas->scale() : 1.0f;
  // Walks from the outermost ancestor inward, since each rectangle is measured within the one
  // above it.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (auto* element = enabledPart<UiElement>(**it)) rect = element->rectIn(rect, s);
  return rect;
}

std::vector<UiCanvas::Entry> UiCanvas::entries() const {
  std::vector<Entry> out;
  math::Vec2 screen = engine().screenSize();
  collect(sceneObject(), {0, 0, screen.x, screen.y}, math::Color::white(), scale(), true, out);
  return out;
}

void UiCanvas::collect(SceneObject& object, math::Rect parent, math::Color tint, float s, bool root,
                       std::vector<Entry>& out) const {
  if (!object.activeFlag()) return;
  if (!root && object.getComponent<UiCanvas>()) return;  // A nested canvas draws itself.
  Entry entry;
  entry.object = &object;
  entry.rect = parent;
  if (auto* element = enabledPart<UiElement>(object); element && !root)
    entry.rect = element->rectIn(parent, s);
  entry.image = enabledPart<UiImage>(object);
  entry.button = enabledPart<UiButton>(object);
  entry.text = enabledPart<UiText>(object);
  // A button's state colour dims or darkens its own picture and everything it holds.
  entry.tint = entry.button ? tint * entry.button->tintFor(isHeld(*entry.button)) : tint;
  // An object with no parts gets no entry, yet its rectangle and tint still pass to its children.
  if (entry.image || entry.button || entry.text) out.push_back(entry);
  for (size_t i = 0; i < object.childCount(); ++i)
    collect(*object.child(i), entry.rect, entry.tint, s, false, out);
}

bool UiCanvas::isHeld(const UiButton& button) const {
  for (auto& [pointer, b] : pressed_)
    if (b == &button) return true;
  return false;
}

void UiCanvas::startUpStep() {
  UiFocus::of(engine()).add(*this);
}

void UiCanvas::beforeDestroy() {
  // Looks the module up instead of calling UiFocus::of, which would create one just to remove a
  // canvas from it.
  if (auto* focus = engine().module<UiFocus>()) focus->remove(*this);
}

void UiCanvas::guiPass() {
  engine().setGuiDepth(guiDepth);
  GuiEvent& event = engine().guiEvent();
  switch (event.kind) {
    case GuiEventKind::MouseDown:
      press(event);
      break;
    case GuiEventKind::MouseUp:
      release(event);
      break;
    case GuiEventKind::Repaint:
      draw();
      break;
    case GuiEventKind::Layout:
      break;
  }
}

math::Rect UiCanvas::pressArea(const Entry& entry) const {
  if (!entry.button) return entry.rect;
  const auto* kit = engine().module<TouchControls>();
  return touch::hitRect(entry.rect, kit ? kit->screenDpi() : touch::DefaultDpi);
}

void UiCanvas::press(GuiEvent& event) {
  // Any pointer press means the player went back to touch: the key focus no longer shows.
  if (auto* focus = engine().module<UiFocus>()) focus->hide();
  // Tested after the hide above, so a press already taken by another screen still hides the focus.
  if (event.used) return;
  auto parts = entries();
  // Entries are in drawing order, so going backwards meets the topmost part first.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!pressArea(*it).contains(event.position)) continue;
    if (it->button) {
      // A button that cannot be used still covers what lies under it.
      event.used = true;
      // The click waits for the release; a button not stored here gets none from this pointer.
      if (it->button->interactable) pressed_[event.pointer] = it->button;
      return;
    }
    if (it->image && it->image->blocksPresses) {
      event.used = true;
      return;
    }
  }
}

void UiCanvas::release(GuiEvent& event) {
  auto held = pressed_.find(event.pointer);
  if (held == pressed_.end()) return;
  const UiButton* button = held->second;
  // Erased before the checks below, so the button stops being held whatever becomes of this
  // release, and is already up when click runs.
  pressed_.erase(held);
  // The button may have gone (destroyed or hidden) since the press; only a visible one acts.
  for (const Entry& entry : entries()) {
    if (entry.button != button) continue;
    if (event.used) return;
    event.used = true;
    // The area comes from the hierarchy as it is now, so a button that moved since the press is
    // judged at its new place.
    if (pressArea(entry).contains(event.position) && entry.button->interactable)
      entry.button->click();
    // Stops after the click, as its actions may have changed the objects that the remaining
    // entries point to.
    return;
  }
}

void UiCanvas::draw() {
  if (!engine().overlayShown()) return;
  DrawList2D& overlay = engine().overlay();
  float s = scale();
  const std::vector<Entry> parts = entries();
  for (const Entry& entry : parts) {
    if (entry.image) entry.image->draw(overlay, entry.rect, entry.tint);
    if (entry.button) entry.button->draw(overlay, entry.rect, entry.tint, isHeld(*entry.button));
    if (entry.text) entry.text->draw(overlay, entry.rect, entry.tint, s);
  }
  // The focus frame goes over everything of this canvas.
  auto* focus = engine().module<UiFocus>();
  // The null test matters below: entries without a button would otherwise match a null focus.
  if (!focus || !focus->shown() || !focus->focused()) return;
  for (const Entry& entry : parts)
    if (entry.button == focus->focused()) focus->drawFrame(entry.rect);
}
