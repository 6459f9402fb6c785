/*
 * Builds a small HUD, runs screenInfo for a frame and reads back what it did to the labels. The
 * race mode and the player's place and lap reach it through static fields of Main and
 * carroprincipal, so each test sets the mode before stepping the engine. The expected result per
 * mode is a label rewritten, left alone or switched off.
 */
#include "race/screenInfo.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/gui/Gui.hpp"
#include "platform/gui/UiCanvas.hpp"
#include "platform/gui/UiText.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

// A marker text no mode produces: finding it afterwards proves that the label was not written to.
constexpr const char* AsDrawn = "as drawn";

// The HUD's place and lap labels and the clock's object, as content draws them.
struct HudLabels : GameTest {
  // Must stay the first member: members are initialised in order of declaration, and the labels,
  // the clock and screenInfo below are all reached through hud.
  SceneObject& hud = makeHud();
  UiText& pos = label("Pos");
  UiText& lap = label("Lap");
  SceneObject& clock = *hud.findChild("Labels/Clock");
  screenInfo& info = hud.addComponent<screenInfo>();

  HudLabels() {
    info.pos = &pos;
    info.lap = &lap;
    info.timer = &clock;
    carroprincipal::posicionshow = "2/4";
    carroprincipal::lapshow = "1/2";
  }
  SceneObject& makeHud() {
    SceneObject& h = engine.createObject("Hud");
    SceneObject& labels = engine.createObject("Labels", &h);
    labels.addComponent<UiCanvas>();
    for (const char* name : {"Pos", "Lap", "Clock"})
      engine.createObject(name, &labels).addComponent<UiText>().text = AsDrawn;
    return h;
  }
  UiText& label(const char* name) {
    // Works just for the names created in makeHud; another name would dereference a null child.
    return *hud.findChild(std::string("Labels/") + name)->getComponent<UiText>();
  }
};

struct ModeCase {
  GameType mode;
  const char* pos;  // Text of the place label, or null when it is switched off.
  const char* lap;  // Text of the lap label, or null when it is switched off.
  bool clockOn;
};

class HudPerMode : public HudLabels, public ::testing::WithParamInterface<ModeCase> {
  // TEST_P puts the real test body in a derived class that overrides this empty one.
  void TestBody() override {}
};

}  // namespace

TEST_P(HudPerMode, ShowsTheLabelsTheModeUsesAndSwitchesOffTheOthers) {
  const ModeCase& c = GetParam();
  Main::gamemode = c.mode;
  frames(1);
  EXPECT_EQ(pos.sceneObject().activeFlag(), c.pos != nullptr);
  // The text is compared for a label that stays on; for one switched off, its text is left open.
  if (c.pos) {
    EXPECT_EQ(pos.text, c.pos);
  }
  EXPECT_EQ(lap.sceneObject().activeFlag(), c.lap != nullptr);
  if (c.lap) {
    EXPECT_EQ(lap.text, c.lap);
  }
  EXPECT_EQ(clock.activeFlag(), c.clockOn);
}

// Sprint and Drift have no case of their own for the labels: both stay on with the text they were
// drawn with, and the clock stays on too.
INSTANTIATE_TEST_SUITE_P(HudLabels, HudPerMode,
                         ::testing::Values(ModeCase{GameType::Circuito, "Pos: 2/4", "Lap: 1/2",
                                                    false},
                                           ModeCase{GameType::Tiempo, nullptr, "Lap: 1/2", true},
                                           ModeCase{GameType::Survival, "Pos: 2/4", nullptr, false},
                                           ModeCase{GameType::Sprint, AsDrawn, AsDrawn, true},
                                           ModeCase{GameType::Drift, AsDrawn, AsDrawn, true}));

TEST_F(HudLabels, FollowsThePlayersPlaceAndLapEveryPass) {
  Main::gamemode = GameType::Circuito;
  frames(1);
  // Changed after the first frame, so a label filled in just once would still read 2/4 and fail.
  carroprincipal::posicionshow = "1/4";
  carroprincipal::lapshow = "2/2";
  frames(1);
  EXPECT_EQ(pos.text, "Pos: 1/4");
  EXPECT_EQ(lap.text, "Lap: 2/2");
}

TEST_F(HudLabels, MakesItsTintTheGuiColour) {
  Main::gamemode = GameType::Circuito;
  frames(1);
  const math::Color c = Gui::color();
  EXPECT_FLOAT_EQ(c.a, 0.8f);
  EXPECT_FLOAT_EQ(c.r, 1);
}
