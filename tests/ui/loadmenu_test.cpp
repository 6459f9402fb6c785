/*
 * Checks that loadmenu, whatever names::OpenMenu holds, sets it to the start screen in its first
 * frame and loads the main menu about a second later.
 */
#include "ui/loadmenu.hpp"

#include <gtest/gtest.h>

#include "race/names.hpp"
#include "tests/ui/screen_fixture.hpp"

namespace {
using StartUp = ScreenTest;
}  // namespace

TEST_F(StartUp, EveryRunOpensTheMainMenuAtItsStartScreenASecondAfterStartUp) {
  struct Case {
    const char* what;
    void (*store)(SavedStore&);
  };
  // The cases share one store, so "absent" has to come first: after it the key has been written.
  const Case cases[] = {
      {"absent", [](SavedStore&) {}},
      {"left at level selection",
       [](SavedStore& s) { s.setString(names::OpenMenu, names::OpenMenuLevelSelection); }},
      {"a number", [](SavedStore& s) { s.setInt(names::OpenMenu, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before ended in the main menu.
    engine.loadScene("Race");
    engine.flushSceneLoads();
    c.store(engine.store());
    engine.createObject("Loader").addComponent<loadmenu>();
    frames(1);
    EXPECT_EQ(engine.store().getString(names::OpenMenu), names::OpenMenuStartScreen);
    frames(57);
    EXPECT_EQ(engine.activeScene()->name, "Race");
    frames(3);  // A second and a little more.
    EXPECT_EQ(engine.activeScene()->name, names::MainMenu);
  }
}
