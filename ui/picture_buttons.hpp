#pragma once
// What the self-drawn screens (pause, finish, the stand-in main menu) share about their picture
// buttons: each button's picture list (entry 0 normal, entry 1 pressed), the one line a screen
// logs when content left a picture out, and the keyboard and gamepad focus that moves between
// the buttons on show, so the screens work without a pointer too.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"

class Engine;
class Input;

using PictureList = std::vector<std::shared_ptr<Texture>>;

// Entry `i` of a button's pictures (0 normal, 1 pressed); null when content gave fewer, so the
// button still works but draws nothing.
std::shared_ptr<Texture> pictureAt(const PictureList& pictures, size_t i);
// Logs one line naming `field` of the screen `where` when it lacks its normal or its pressed
// picture. Returns true when both are there.
bool checkPictures(std::string_view where, std::string_view field, const PictureList& pictures);
// Logs one line naming `field` of `where` when the picture is missing. Returns true when set.
bool checkPicture(std::string_view where, std::string_view field,
                  const std::shared_ptr<Texture>& picture);

// True while a full-screen advertisement covers the screen: the keys then belong to nobody
// underneath it.
bool screenCovered(Engine& engine);

// Which of a screen's buttons the arrow keys (or the gamepad's pad and stick, which arrive as
// arrows) have picked, and whether Return (or the gamepad's A) pressed it. Read once per frame,
// from the per-frame step, since the GUI pass may run several times a frame.
class ButtonFocus {
 public:
  // Moves the focus among `count` buttons: Up or Left to the previous one, Down or Right to
  // the next, wrapping round.
  void move(const Input& input, int count);
  // True when Return went down in this frame: the focused button is pressed.
  static bool pressed(const Input& input);
  // The focused button, 0 to count - 1.
  int index() const { return index_; }
  // Back to the first button, for a screen that shows its buttons afresh.
  void reset() { index_ = 0; }
  // Draws the focus frame around `rect`; only in Repaint passes.
  static void drawFrame(math::Rect rect);

 private:
  int index_ = 0;
};
