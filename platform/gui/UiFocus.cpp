/*
 * Moves a single focus among the interactable buttons of the canvases registered through add, and
 * clicks them from the keyboard. beforeGuiPass works in a fixed order: held keys, Escape, arrows
 * with repeat, then repairing, moving and pressing the focus. It rebuilds the candidates from the
 * canvases and only compares focused_ with them by address, so a click goes to a button found in
 * that same frame.
 */
#include "platform/gui/UiFocus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/gui/UiButton.hpp"
#include "platform/gui/UiCanvas.hpp"
#include "platform/gui/UiPage.hpp"

namespace {
struct Arrow {
  Key key;
  math::Vec2 direction;  // Screen pixels, y down.
};
// When several arrows go down in one frame, the first in this table wins.
constexpr Arrow Arrows[] = {
    {Key::Up, {0, -1}}, {Key::Down, {0, 1}}, {Key::Left, {-1, 0}}, {Key::Right, {1, 0}}};

math::Vec2 directionOf(Key key) {
  for (const Arrow& arrow : Arrows)
    if (arrow.key == key) return arrow.direction;
  return {};
}

math::Vec2 centre(math::Rect r) {
  return {r.x + r.width / 2, r.y + r.height / 2};
}
}  // namespace

UiFocus& UiFocus::of(Engine& engine) {
  if (auto* focus = engine.module<UiFocus>()) return *focus;
  return static_cast<UiFocus&>(engine.addModule(std::make_unique<UiFocus>(engine)));
}

std::optional<size_t> UiFocus::nearestInDirection(const std::vector<math::Rect>& rects, size_t from,
                                                  math::Vec2 direction) {
  if (from >= rects.size()) return std::nullopt;
  const math::Vec2 start = centre(rects[from]);
  std::optional<size_t> best;
  float bestScore = std::numeric_limits<float>::max();
  for (size_t i = 0; i < rects.size(); ++i) {
    if (i == from) continue;
    const math::Vec2 c = centre(rects[i]);
    const float dx = c.x - start.x, dy = c.y - start.y;
    const float along = dx * direction.x + dy * direction.y;
    if (along <= 0.5f) continue;  // Beside or behind: not that way.
    const float across = std::abs(dx * direction.y - dy * direction.x);
    // Going right from centre (0, 0), a button at (100, 0) scores 100 and one at (60, 30) scores
    // 60 + 2 * 30 = 120, so the farther but straight one wins.
    const float score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

void UiFocus::add(UiCanvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
    canvases_.push_back(&canvas);
}

void UiFocus::remove(const UiCanvas& canvas) {
  std::erase(canvases_, &canvas);
}

void UiFocus::objectDestroyed(SceneObject& object) {
  for (UiButton* button : object.getComponents<UiButton>())
    if (button == focused_) focused_ = nullptr;
}

std::vector<UiFocus::Candidate> UiFocus::candidates() const {
  std::vector<Candidate> out;
  for (UiCanvas* canvas : canvases_) {
    if (!canvas->enabled() || !canvas->sceneObject().activeInTree()) continue;
    for (const UiCanvas::Entry& entry : canvas->entries())
      if (entry.button && entry.button->interactable) out.push_back({entry.button, entry.rect});
  }
  return out;
}

void UiFocus::beforeGuiPass() {
  const Input& input = engine_.input;
  // Dropping the held arrow as well keeps it from repeating once the other screen stops holding
  // the keys.
  if (heldFrame_ == engine_.time.frameCount) {
    heldKey_ = Key::None;
    return;
  }
  if (input.keyPressed(Key::Escape)) {
    // The innermost page shown with a back button: pages come parents first.
    UiButton* back = nullptr;
    for (UiPage* page : engine_.findComponents<UiPage>())
      if (page->enabled())
        if (UiButton* b = page->back()) back = b;
    if (back) back->click();
    // Escape ends this frame's key handling even when no page offers a back button.
    return;
  }

  std::optional<math::Vec2> move;
  for (const Arrow& arrow : Arrows) {
    if (!input.keyPressed(arrow.key)) continue;
    move = arrow.direction;
    heldKey_ = arrow.key;
    heldSeconds_ = 0;
    nextRepeat_ = repeatDelay;
    break;
  }
  if (!move && heldKey_ != Key::None) {
    if (input.keyHeld(heldKey_)) {
      heldSeconds_ += engine_.time.realFrameTime;
      if (heldSeconds_ >= nextRepeat_) {
        move = directionOf(heldKey_);
        // With the defaults, repeats fall due at 0.4, 0.55 and 0.7 seconds held; adding to the due
        // time, not to heldSeconds_, keeps late frames from stretching the rhythm.
        nextRepeat_ += repeatInterval;
      }
    } else {
      heldKey_ = Key::None;
    }
  }
  const bool press = input.keyPressed(Key::Return) || input.keyPressed(Key::Space);
  // While the focus is shown, the steps below run even without a key, so one whose button went is
  // repaired.
  if (!shown_ && !move && !press) return;

  const std::vector<Candidate> all = candidates();
  size_t at = 0;
  while (at < all.size() && all[at].button != focused_) ++at;
  // The focused button is no longer a candidate, or none was chosen yet, so the first one takes
  // over.
  if (at == all.size()) {
    at = 0;
    focused_ = all.empty() ? nullptr : all[0].button;
  }
  if (!shown_) {
    // The first key only shows where the focus is.
    shown_ = true;
    return;
  }
  // Null here means there are no candidates; past this line, at is a valid index into all.
  if (!focused_) return;
  // Moving comes before pressing, so an arrow and Return in the same frame click the button moved
  // to.
  if (move) {
    std::vector<math::Rect> rects;
    for (const Candidate& c : all) rects.push_back(c.rect);
    if (auto next = nearestInDirection(rects, at, *move)) at = *next;
    focused_ = all[at].button;
  }
  // A listener may change the page; the focus follows on the next frame.
  if (press) all[at].button->click();
}

void UiFocus::drawFrame(math::Rect r) const {
  if (!shown_) return;
  // The game's yellow, pulsing between bright and a little lighter, in a band round the button.
  const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(engine_.time.realTime * 6.0));
  const math::Color colour{1.0f, 0.82f + 0.18f * pulse, 0.11f + 0.6f * pulse, 1.0f};
  // A 200 x 80 button gets a band of 4.8 pixels; at 200 x 40 the minimum of 3 applies.
  const float t = std::max(3.0f, std::min(r.width, r.height) * 0.06f);
  DrawList2D& out = engine_.overlay();
  // The top and bottom strips include the corners and the side strips do not, so the strips never
  // overlap.
  out.add(Quad2D{{r.x - t, r.y - t, r.width + 2 * t, t}, {0, 0, 1, 1}, nullptr, colour, false});
  out.add(
      Quad2D{{r.x - t, r.y + r.height, r.width + 2 * t, t}, {0, 0, 1, 1}, nullptr, colour, false});
  out.add(Quad2D{{r.x - t, r.y, t, r.height}, {0, 0, 1, 1}, nullptr, colour, false});
  out.add(Quad2D{{r.x + r.width, r.y, t, r.height}, {0, 0, 1, 1}, nullptr, colour, false});
}
