/*
 * Checks that LevelSwap steps through a row of panels, showing one at a time and staying put at
 * either end. It finds its place from the panels it is given, of which the first starts out
 * active.
 */
#include "ui/LevelSwap.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/game_fixture.hpp"

namespace {

// Three panels, the first shown.
struct Panels : GameTest {
  LevelSwap& swap = engine.createObject("LevelSelection").addComponent<LevelSwap>();
  Panels() {
    for (int i = 0; i < 3; ++i) {
      SceneObject& p = engine.createObject("Panel" + std::to_string(i));
      p.setActive(i == 0);
      swap.panels.push_back(&p);
    }
  }
  // "100" when the first of three is the one shown.
  std::string shown() const {
    // Spelling out every flag also catches two panels shown at once, or none.
    std::string s;
    for (SceneObject* p : swap.panels) s += p->activeFlag() ? '1' : '0';
    return s;
  }
};

}  // namespace

TEST_F(Panels, NextAndPreviousBrowseOnePanelAtATimeAndStopAtTheEnds) {
  struct Step {
    bool next;  // Next, else Previous.
    const char* after;
  };
  // The repeated "001" and "100" are steps past an end: no wrap-around and no blank screen.
  const Step steps[] = {{false, "100"}, {true, "010"},  {true, "001"}, {true, "001"},
                        {false, "010"}, {false, "100"}, {false, "100"}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    if (steps[i].next)
      swap.Next();
    else
      swap.Previous();
    EXPECT_EQ(shown(), steps[i].after) << "step " << i;
  }
}

TEST_F(Panels, ASinglePanelStaysShown) {
  // Shortens the swap's list; the other two panels still exist in the scene.
  swap.panels.resize(1);
  swap.Next();
  swap.Previous();
  EXPECT_TRUE(swap.panels[0]->activeFlag());
}
