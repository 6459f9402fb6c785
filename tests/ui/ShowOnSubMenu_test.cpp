/*
 * Steps Menu::subMenu through four values and checks that the children of an object with
 * ShowOnSubMenu are active only while the number equals its shownOn.
 */
#include "ui/ShowOnSubMenu.hpp"

#include <gtest/gtest.h>

#include "tests/game_fixture.hpp"
#include "ui/Menu.hpp"

using ScreenGroup = GameTest;

TEST_F(ScreenGroup, ShowsItsChildrenOnlyWhileItsSubMenuIsShown) {
  SceneObject& career = engine.createObject("Career");
  career.addComponent<ShowOnSubMenu>().shownOn = 3;
  SceneObject& icon = engine.createObject("Icon", &career);
  SceneObject& picker = engine.createObject("Picker", &career);
  SceneObject& credits = engine.createObject("Credits");
  credits.addComponent<ShowOnSubMenu>().shownOn = 6;
  SceneObject& button = engine.createObject("Button", &credits);
  struct Case {
    int subMenu;
    bool career, credits;
  };
  // The list goes from no group shown, to each group in turn, to none again, so hiding is tested
  // as well as showing. For 6, button is on while icon and picker are off.
  for (const Case& c :
       {Case{1, false, false}, Case{3, true, false}, Case{6, false, true}, Case{2, false, false}}) {
    Menu::subMenu = c.subMenu;
    frames(1);
    EXPECT_EQ(icon.activeFlag(), c.career) << c.subMenu;
    EXPECT_EQ(picker.activeFlag(), c.career) << c.subMenu;
    EXPECT_EQ(button.activeFlag(), c.credits) << c.subMenu;
    EXPECT_TRUE(career.activeFlag()) << c.subMenu;  // It keeps watching.
  }
}
