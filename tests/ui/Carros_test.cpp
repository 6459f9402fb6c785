/*
 * Checks the vehicle picker by pressing its drawn buttons and by setting its position directly. An
 * arrow press first marks the button as pressed and moves the position a moment later; the next
 * frame's step then clamps the position, shows that one vehicle and picks the arrow pictures.
 * Tests therefore run frames between a change and the check that depends on it. Start stores the
 * position and goes on to the control choice.
 */
#include "ui/Carros.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/classic_menu_fixture.hpp"

namespace {

// The vehicle picker over three vehicle objects, laid out as content/scenes/classic_menu.json
// lays it out, on a 1280 x 720 screen.
struct Picker : ClassicMenuTest {
  Carros* picker = nullptr;
  std::vector<SceneObject*> cars;

  Picker() {
    picker = &engine.createObject("Picker").addComponent<Carros>();
    for (int i = 0; i < 3; ++i) cars.push_back(&engine.createObject("Car" + std::to_string(i)));
    Carros& p = *picker;
    p.cars = cars;
    p.leftButton = arrowPictures();
    p.rightButton = arrowPictures();
    p.startButton = pictures();
    p.offset = 2.6f, p.buttonx = 4.6875f, p.buttony = 6, p.buttonw = 0.5f, p.buttonh = 0.8889f;
    p.startx = 7.7f, p.starty = 8, p.startw = 1.6f, p.starth = 1.4222f;
    // One frame lets the picker start and choose its current pictures, which the tests read
    // straight away.
    frames(1);
  }
  std::vector<bool> shown() const {
    std::vector<bool> out;
    for (SceneObject* c : cars) out.push_back(c->activeFlag());
    return out;
  }
  // Presses a button and lets its 0.02 s pass.
  void pressAndWait(math::Rect r) {
    press(r);
    // A single frame of 1/60 s is about 0.017 s and falls short of the delay; two make about 0.033
    // s.
    frames(2);
  }
};

}  // namespace

TEST_F(Picker, ShowsOnlyTheVehicleAtItsPositionAndGreysTheArrowAtEachEnd) {
  struct Case {
    int car;
    size_t left, right;  // Picture entries: 0 normal, 2 disabled.
  };
  for (const Case& c : {Case{0, 2, 0}, Case{1, 0, 0}, Case{2, 0, 2}}) {
    picker->currentCar = c.car;
    frames(1);
    std::vector<bool> expected(3, false);
    expected[c.car] = true;
    EXPECT_EQ(shown(), expected) << c.car;
    EXPECT_EQ(picker->currentLeftButton, picker->leftButton[c.left]) << c.car;
    EXPECT_EQ(picker->currentRightButton, picker->rightButton[c.right]) << c.car;
    // The choice of picture is not enough: this makes sure that it really reaches the screen.
    EXPECT_TRUE(drawn(picker->leftButton[c.left]).width > 0) << c.car;
  }
}

TEST_F(Picker, TheArrowsBrowseOneVehicleAtATimeAndDoNothingAtTheEnds) {
  pressAndWait(picker->leftRect());
  EXPECT_EQ(picker->currentCar, 0);  // Already the first.
  EXPECT_FALSE(picker->button);
  pressAndWait(picker->rightRect());
  EXPECT_EQ(picker->currentCar, 1);
  pressAndWait(picker->rightRect());
  pressAndWait(picker->rightRect());
  EXPECT_EQ(picker->currentCar, 2);  // The last stays the last.
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  pressAndWait(picker->leftRect());
  EXPECT_EQ(picker->currentCar, 1);
}

TEST_F(Picker, APressedArrowKeepsItsPressedPictureUntilTheMoveIsMade) {
  press(picker->rightRect());
  EXPECT_TRUE(picker->button);
  EXPECT_EQ(picker->currentRightButton, picker->rightButton[1]);
  // The press is only pending here, so the position has not moved yet.
  EXPECT_EQ(picker->currentCar, 0);
  frames(2);
  EXPECT_FALSE(picker->button);
  EXPECT_EQ(picker->currentCar, 1);
  frames(1);  // The next frame's step refreshes the arrows.
  // Vehicle 1 of three has a neighbour on either side, so both arrows are back to normal and
  // neither is grey.
  EXPECT_EQ(picker->currentRightButton, picker->rightButton[0]);
  EXPECT_EQ(picker->currentLeftButton, picker->leftButton[0]);
}

TEST_F(Picker, APositionOutsideTheListIsClampedInTheNextFrame) {
  struct Case {
    int set, clamped;
  };
  // With three vehicles the valid positions are 0 to 2, so 3 is the first one too high and -1 the
  // first too low.
  for (const Case& c : {Case{7, 2}, Case{3, 2}, Case{-1, 0}, Case{-40, 0}}) {
    picker->currentCar = c.set;
    frames(1);
    EXPECT_EQ(picker->currentCar, c.clamped) << c.set;
    EXPECT_EQ(shown()[c.clamped], true) << c.set;
  }
  picker->cars.clear();  // The list shrank to nothing.
  picker->currentCar = 2;
  frames(1);
  // An empty list settles at 0, not at its size less one, which would be -1.
  EXPECT_EQ(picker->currentCar, 0);
}

TEST_F(Picker, StartKeepsTheVehicleShownAndGoesOnToTheControlChoice) {
  picker->currentCar = 2;
  frames(1);
  press(picker->startRect());
  EXPECT_EQ(picker->currentStartButton, picker->startButton[1]);
  EXPECT_EQ(engine.store().getInt(names::Car, -1), 2);
  // The vehicle is stored at once, but the old scene stays open until the frames below have run.
  EXPECT_EQ(openScene(), "Race");
  frames(2);
  EXPECT_EQ(openScene(), names::InstruccionesControles);
}

TEST_F(Picker, StartWithoutTheControlChoiceSaysSoAndStays) {
  dropControlChoice();
  press(picker->startRect());
  frames(2);
  // The store held nothing before, so this 0 was written by the press: the choice is kept even
  // though the next scene cannot be opened.
  EXPECT_EQ(engine.store().getInt(names::Car, -1), 0);
  EXPECT_EQ(openScene(), "Race");
  EXPECT_TRUE(loggedLine("error: /Picker: Carros: cannot go on to the control choice"));
}

TEST_F(Picker, TheArrowsStandTheOffsetInEighthsOfTheWidthEitherSideOfTheirGridPosition) {
  // Grid position x = 4.6875 tenths of 1280 = 600; 2.6 eighths of the width = 416.
  const math::Rect right = drawn(picker->currentRightButton);
  const math::Rect left = drawn(picker->currentLeftButton);
  // The offset is added on the right and taken away on the left: 600 + 416 = 1016 and 600 - 416 =
  // 184.
  EXPECT_NEAR(right.x, 1016, 1e-3);
  EXPECT_NEAR(left.x, 184, 1e-3);
  // Heights on the grid are tenths of the screen, so 6 tenths of 720 is 432, while sizes go by
  // eighths: 0.5 eighths of 1280 is 80.
  EXPECT_NEAR(left.y, 432, 1e-3);
  EXPECT_NEAR(left.width, 80, 1e-3);
  const math::Rect start = drawn(picker->currentStartButton);
  // The start button takes no offset: 7.7 tenths of 1280 is 985.6, and 8 tenths of 720 is 576.
  EXPECT_NEAR(start.x, 985.6, 1e-3);
  EXPECT_NEAR(start.y, 576, 1e-3);
}

TEST_F(Picker, MissingVehiclesArePointedOutAtStart) {
  Carros& bare = engine.createObject("Bare").addComponent<Carros>();
  SceneObject& only = engine.createObject("Only");
  bare.cars = {&only, nullptr};
  bare.currentCar = 1;
  frames(2);
  EXPECT_TRUE(loggedLine("warning: /Bare: Carros: field cars[1]: no object"));
  EXPECT_TRUE(loggedLine("warning: /Bare: Carros: field leftButton: "));
  EXPECT_EQ(bare.currentCar, 1);  // The empty place is still a place.
  // The picker stands at the empty place, so the one real vehicle, at position 0, is hidden like
  // any other that is not chosen.
  EXPECT_FALSE(only.activeFlag());
}
