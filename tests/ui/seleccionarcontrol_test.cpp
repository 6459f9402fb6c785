/*
 * Checks the screen where the player picks motion or touch steering and then sees instructions for
 * the chosen kind of race. A choice takes `menu` from 0 to 1, and a short delay takes it to 2,
 * when the picture fills the screen. From then on a tap or Return opens the loading scene. The
 * tests put the track in the store before they make a choice.
 */
#include "ui/seleccionarcontrol.hpp"

#include <gtest/gtest.h>

#include "race/Main.hpp"
#include "race/names.hpp"
#include "tests/ui/screen_fixture.hpp"

namespace {

struct Controls : ScreenTest {
  // Made after the base constructor has opened "Race", so that load is already over.
  seleccionarcontrol& choice = engine.createObject("Controls").addComponent<seleccionarcontrol>();
  Controls() {
    choice.RaceInst = Texture::solid(2, 2, {1, 0, 0, 1});
    choice.TiempoInst = Texture::solid(2, 2, {0, 1, 0, 1});
    choice.SurvivalInst = Texture::solid(2, 2, {0, 0, 1, 1});
    content.write("scenes/loading.json", R"({"objects": []})");
    engine.sceneLoader().setBuildList({BuildEntry{0, names::Loading, "scenes/loading.json", {}}});
  }
};

}  // namespace

TEST_F(Controls, TheInstructionPictureFollowsTheKindOfRaceOfEveryTrack) {
  // C circuit, T time trial, S survival, for tracks 0 to 12.
  const char kinds[] = "SCTSCTSCTSCTS";
  for (int n = 0; n <= 12; ++n) {
    const auto& expected = kinds[n] == 'C'   ? choice.RaceInst
                           : kinds[n] == 'T' ? choice.TiempoInst
                                             : choice.SurvivalInst;
    EXPECT_EQ(choice.pictureFor(names::trackBit(n)), expected) << "track " << n;
  }
  EXPECT_EQ(choice.pictureFor(0), choice.SurvivalInst) << "no track chosen";
}

TEST_F(Controls, AChoiceSetsTheSteeringAndAQuarterSecondLaterTheTapablePictureCovers) {
  engine.store().setInt(names::Track, names::trackBit(2));
  Main::motioncontrol = false;
  frames(1);
  EXPECT_EQ(drawn(choice.TiempoInst).width, 0) << "nothing drawn before the choice";
  choice.Motion();
  EXPECT_TRUE(Main::motioncontrol);
  EXPECT_EQ(choice.menu, 1);
  // A quarter second is 15 frames at 60 a second; looking after 14 and 16 leaves a frame either
  // way for clock rounding.
  frames(14);
  EXPECT_EQ(choice.menu, 1);
  frames(2);
  EXPECT_EQ(choice.menu, 2);
  const math::Rect r = drawn(choice.TiempoInst);
  EXPECT_EQ(r.width, 1280);
  EXPECT_EQ(r.height, 720);
  choice.Touch();  // A second choice only changes the steering.
  EXPECT_FALSE(Main::motioncontrol);
  press(r);
  frames(1);
  EXPECT_EQ(engine.activeScene()->name, names::Loading);
}

TEST_F(Controls, ADamagedTrackBitShowsTheSurvivalPictureWithOneLineNamingTheKey) {
  engine.store().setInt(names::Track, 99);
  choice.Touch();
  frames(20);
  EXPECT_NE(drawn(choice.SurvivalInst).width, 0);
  int lines = 0;
  for (const std::string& l : logged) lines += l.find("key \"Track\": 99") != std::string::npos;
  EXPECT_EQ(lines, 1);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(engine.store().getInt(names::Track, -1), 0);
}

TEST_F(Controls, ReturnGoesOnFromTheInstructionPictureButNotBeforeItShows) {
  engine.store().setInt(names::Track, names::trackBit(1));
  frames(1);
  tap(Key::Return);
  EXPECT_EQ(choice.menu, 0) << "Return alone chooses nothing here";
  choice.Touch();
  // A tap runs two frames at most, so the delay is still running and this Return must be ignored.
  tap(Key::Return);
  EXPECT_EQ(choice.menu, 1);
  EXPECT_NE(openScene(), names::Loading);
  frames(16);
  ASSERT_EQ(choice.menu, 2);
  tap(Key::Return);
  frames(1);
  EXPECT_EQ(openScene(), names::Loading);
}
