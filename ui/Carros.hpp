#pragma once
// The older menu's vehicle picker: one vehicle of `cars` shown at a time, left and right
// buttons to browse (greyed at the ends of the list) and a start button that keeps the vehicle
// shown as "Car" and goes on to the control choice. Every vehicle can be started; there is no
// lock. The vehicle objects are content (models in front of the menu's camera); the picker
// only switches them on and off. Rectangles are grid factors (Gui::gridRect).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"
#include "ui/picture_buttons.hpp"

class SceneObject;

class Carros : public Script {
 public:
  // Vehicle display objects in browsing order; the position is the number stored in "Car".
  std::vector<SceneObject*> cars;
  PictureList leftButton, rightButton;  // Entry 0 normal, 1 pressed, 2 disabled (list's end).
  PictureList startButton;              // Entry 0 normal, 1 pressed.
  std::shared_ptr<Texture> currentLeftButton, currentRightButton, currentStartButton;
  // How far the left and right buttons stand from their common grid position, in eighths of
  // the screen width.
  float offset = 0;
  float buttonx = 0, buttony = 0, buttonw = 0, buttonh = 0;  // Arrows, before the offset.
  float startx = 0, starty = 0, startw = 0, starth = 0;
  int32_t currentCar = 0;  // Position of the vehicle shown.
  bool button = false;     // A left or right press is showing; the arrows keep their picture.

  // The previous vehicle, after a short pressed picture; nothing at the first.
  Routine LeftButton();
  // The next vehicle, after a short pressed picture; nothing at the last.
  Routine RightButton();
  // Writes "Car" and, after a short pressed picture, loads the control choice.
  Routine StartButton();

  void startUpStep() override;
  // Keeps currentCar in the list, shows its vehicle alone and greys the arrow at an end.
  void frameStep() override;
  void guiPass() override;

  // Screen rectangles of the right, left and start buttons.
  math::Rect rightRect() const;
  math::Rect leftRect() const;
  math::Rect startRect() const;

 private:
  int lastCar() const { return static_cast<int>(cars.size()) - 1; }
};
