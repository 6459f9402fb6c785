#pragma once
// A stand-in for the main menu until the real page menu is built: a backdrop, the title and
// one START button that opens a race. A press (or Return, or the gamepad's A) shows the
// pressed picture for 0.2 s, then loads the race; Escape (or the gamepad's start button)
// quits the game. Rectangles are grid factors like those of the pause and finish screens.

#include <memory>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"
#include "ui/picture_buttons.hpp"

class PlaceholderMenu : public Script {
 public:
  std::shared_ptr<Texture> background;  // Stretched over the whole screen.
  std::shared_ptr<Texture> title;
  math::Rect titleRect{0, 0, 0, 0};  // Grid factors (fx, fy, fw, fh) of the title.
  PictureList start;                 // Entry 0 normal, entry 1 pressed.
  math::Rect startRect{0, 0, 0, 0};  // Grid factors of the START button.
  std::string opens;                 // Scene the START button loads.

  // Pressed picture for 0.2 s, then the race.
  Routine StartRace();

  void startUpStep() override;
  void frameStep() override;
  void guiPass() override;

 private:
  std::shared_ptr<Texture> currentStart;
};
