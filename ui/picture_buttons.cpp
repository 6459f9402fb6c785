/*
 * Helpers for screens that draw their own buttons: picture checks that log what is absent, a test
 * for a covering advertisement, and a focus index moved by keys. The index is the only state kept
 * between frames, and move() must be given the current number of buttons.
 */
#include "ui/picture_buttons.hpp"

#include <algorithm>
#include <string>

#include "platform/ads_sdk/AdsModule.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/input/Input.hpp"

std::shared_ptr<Texture> pictureAt(const PictureList& pictures, size_t i) {
  return i < pictures.size() ? pictures[i] : nullptr;
}

bool checkPictures(std::string_view where, std::string_view field, const PictureList& pictures) {
  // A null entry counts as missing too, so the warning can report a size of 2 or more.
  if (pictureAt(pictures, 0) && pictureAt(pictures, 1)) return true;
  logWarning(where, "field " + std::string(field) +
                        ": needs a normal and a pressed picture (entries 0 and 1), has " +
                        std::to_string(pictures.size()) + "; the button draws without them");
  return false;
}

bool checkPicture(std::string_view where, std::string_view field,
                  const std::shared_ptr<Texture>& picture) {
  if (picture) return true;
  logWarning(where, "field " + std::string(field) + ": no picture; nothing is drawn in its place");
  return false;
}

bool screenCovered(Engine& engine) {
  AdsModule* ads = engine.module<AdsModule>();
  // Without an ads module nothing can cover the screen, so the answer is false.
  return ads && ads->sdk().fullScreenAdShowing();
}

void ButtonFocus::move(const Input& input, int count) {
  // Also keeps the remainders below from dividing by zero.
  if (count <= 0) return;
  if (input.keyPressed(Key::Up) || input.keyPressed(Key::Left))
    index_ = (index_ + count - 1) % count;
  if (input.keyPressed(Key::Down) || input.keyPressed(Key::Right)) index_ = (index_ + 1) % count;
  // Pulls the focus back when fewer buttons are on show than before: index 4 with 3 buttons
  // becomes 2.
  index_ = std::min(index_, count - 1);
}

bool ButtonFocus::pressed(const Input& input) {
  return input.keyPressed(Key::Return);
}

void ButtonFocus::drawFrame(math::Rect r) {
  static const std::shared_ptr<Texture> white = Texture::solid(1, 1, math::Color::white());
  // The game's yellow, in a band just outside the picture.
  constexpr math::Color Yellow{1.0f, 0.82f, 0.11f, 1.0f};
  // The band is 5 % of the height but at least 3: a height of 200 gives 10, a height of 40 gives
  // 3.
  const float t = std::max(3.0f, r.height * 0.05f);
  const math::Color before = Gui::color();
  Gui::setColor(Yellow);
  // The top and bottom strips reach past both sides by the band's width, which fills the corners.
  Gui::drawTexture({r.x - t, r.y - t, r.width + 2 * t, t}, white);
  Gui::drawTexture({r.x - t, r.y + r.height, r.width + 2 * t, t}, white);
  Gui::drawTexture({r.x - t, r.y, t, r.height}, white);
  Gui::drawTexture({r.x + r.width, r.y, t, r.height}, white);
  Gui::setColor(before);
}
