/*
 * Lets the player browse a list of vehicles and start with one. guiPass() draws the buttons and
 * starts a routine on a press; the routine shows the pressed picture, waits, then changes
 * currentCar or goes on to the control choice. frameStep() turns currentCar into what is seen, so
 * the routines leave the vehicle objects alone. The flag button is shared: while it is true,
 * frameStep() keeps the arrow pictures as they are, except for the greyed one at an end.
 */
#include "ui/Carros.hpp"

#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "ui/control_choice.hpp"

static const bool registered = registerType<Carros>("Carros", [](TypeBuilder<Carros>& t) {
  t.field("cars", &Carros::cars);
  t.field("leftButton", &Carros::leftButton)
      .field("rightButton", &Carros::rightButton)
      .field("startButton", &Carros::startButton);
  t.field("offset", &Carros::offset)
      .field("buttonx", &Carros::buttonx)
      .field("buttony", &Carros::buttony)
      .field("buttonw", &Carros::buttonw)
      .field("buttonh", &Carros::buttonh);
  t.field("startx", &Carros::startx)
      .field("starty", &Carros::starty)
      .field("startw", &Carros::startw)
      .field("starth", &Carros::starth);
  t.field("currentCar", &Carros::currentCar).field("button", &Carros::button);
});

namespace {
constexpr float PressedSeconds = 0.02f;  // How long a pressed picture shows before it acts.
}  // namespace

void Carros::startUpStep() {
  currentLeftButton = pictureAt(leftButton, 0);
  currentRightButton = pictureAt(rightButton, 0);
  currentStartButton = pictureAt(startButton, 0);

  const std::string where = sceneObject().path() + ": Carros";
  if (cars.empty()) logWarning(where, "field cars: no vehicles to show; start picks vehicle 0");
  for (size_t i = 0; i < cars.size(); ++i)
    if (!cars[i])
      logWarning(where, "field cars[" + std::to_string(i) + "]: no object; nothing shows there");
  checkPictures(where, "leftButton", leftButton);
  checkPictures(where, "rightButton", rightButton);
  checkPictures(where, "startButton", startButton);
}

void Carros::frameStep() {
  // The order matters for an empty list: lastCar() is -1, and the second test brings currentCar
  // back to 0.
  if (currentCar > lastCar()) currentCar = lastCar();
  if (currentCar < 0) currentCar = 0;

  for (int i = 0; i <= lastCar(); ++i)
    if (cars[i]) cars[i]->setActive(i == currentCar);

  if (currentCar == 0)
    currentLeftButton = pictureAt(leftButton, 2);
  else if (!button)
    currentLeftButton = pictureAt(leftButton, 0);
  if (currentCar == lastCar())
    currentRightButton = pictureAt(rightButton, 2);
  else if (!button)
    currentRightButton = pictureAt(rightButton, 0);
}

void Carros::guiPass() {
  // A greyed arrow is still drawn as a button; its routine ends at once, so the press does
  // nothing.
  if (Gui::pictureButton(rightRect(), currentRightButton)) startRoutine(RightButton());
  if (Gui::pictureButton(leftRect(), currentLeftButton)) startRoutine(LeftButton());
  if (Gui::pictureButton(startRect(), currentStartButton)) startRoutine(StartButton());
}

Routine Carros::LeftButton() {
  if (currentCar == 0) co_return;
  // Keeps frameStep() from putting the normal picture back during the wait.
  button = true;
  currentLeftButton = pictureAt(leftButton, 1);
  co_await waitSeconds(PressedSeconds);
  button = false;
  // The test at the top ran before the wait, so two overlapping presses at position 1 can reach
  // -1; frameStep() then sets 0.
  currentCar -= 1;
}

Routine Carros::RightButton() {
  if (currentCar == lastCar()) co_return;
  button = true;
  currentRightButton = pictureAt(rightButton, 1);
  co_await waitSeconds(PressedSeconds);
  button = false;
  currentCar += 1;
}

Routine Carros::StartButton() {
  currentStartButton = pictureAt(startButton, 1);
  // Written before the wait, so the choice is the position held at the moment of the press.
  engine().store().setInt(names::Car, currentCar);
  co_await waitSeconds(PressedSeconds);
  currentStartButton = pictureAt(startButton, 0);
  loadControlChoice(engine(), sceneObject().path() + ": Carros");
}

math::Rect Carros::rightRect() const {
  math::Rect r = Gui::gridRect(buttonx, buttony, buttonw, buttonh);
  // The factor 0.125 makes offset count eighths of the width: offset 2 on a screen 1280 wide moves
  // the button by 320.
  r.x += offset * engine().screenSize().x * 0.125f;
  return r;
}

math::Rect Carros::leftRect() const {
  math::Rect r = Gui::gridRect(buttonx, buttony, buttonw, buttonh);
  r.x -= offset * engine().screenSize().x * 0.125f;
  return r;
}

math::Rect Carros::startRect() const {
  return Gui::gridRect(startx, starty, startw, starth);
}
