/*
 * Drives the vehicle page through its own methods and checks it against the saved unlock flags,
 * the log and the start and lock objects. The first frame after a page is built creates the
 * missing flags, so tests put their saved values in the store before that frame. Browsing then
 * shows one vehicle with either start or lock, and a rewarded video can open the vehicle on show.
 * Tests with advertising also wait for LoadFrames before they press anything.
 */
#include "ui/CarSelection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/UiButton.hpp"
#include "platform/gui/UiCanvas.hpp"
#include "platform/gui/UiElement.hpp"
#include "race/names.hpp"
#include "tests/ui/car_page_fixture.hpp"
#include "tests/ui/screen_fixture.hpp"
#include "ui/MainMenu.hpp"

namespace {

struct Cars : ScreenTest {
  std::vector<std::string> unlockLines() const {
    std::vector<std::string> out;
    for (const std::string& l : logged)
      if (l.find("unlock car") != std::string::npos) out.push_back(l);
    return out;
  }
  // The default of -1 tells a key that was never written from a stored 0, which means locked.
  int32_t unlock(int i) { return engine.store().getInt(names::unlockCar(i), -1); }
};

}  // namespace

TEST_F(Cars, TheFirstVisitCreatesEveryKeyWithOnlyTheFirstVehicleOpenAndLogsEach) {
  CarPage page(engine, 4);
  frames(1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(unlock(i), i == 0 ? 1 : 0) << i;
  // The digit after "car" is the value written, not the vehicle's number: 1 for the first vehicle,
  // then 0 for the other three.
  EXPECT_EQ(unlockLines(), (std::vector<std::string>{"info: unlock car1", "info: unlock car0",
                                                     "info: unlock car0", "info: unlock car0"}));
  EXPECT_TRUE(page.start.activeFlag());
  EXPECT_FALSE(page.lock.activeFlag());
}

TEST_F(Cars, ALaterVisitWritesNothingButTheKeysOfNewVehicles) {
  engine.store().setInt(names::unlockCar(0), 1);
  engine.store().setInt(names::unlockCar(1), 0);
  engine.store().setInt(names::unlockCar(2), 1);  // Unlocked by a video earlier.
  engine.store().setInt(names::unlockCar(3), 0);
  CarPage same(engine, 4);
  frames(1);
  EXPECT_TRUE(unlockLines().empty());
  engine.destroyNow(same.page);
  CarPage more(engine, 6);
  frames(1);
  // Two lines for vehicles 4 and 5, both created locked; the first four keys existed already and
  // are left as they were.
  EXPECT_EQ(unlockLines(), (std::vector<std::string>{"info: unlock car0", "info: unlock car0"}));
  const int32_t expected[] = {1, 0, 1, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(unlock(i), expected[i]) << i;
}

TEST_F(Cars, BrowsingShowsOneVehicleAtATimeWithItsLockStateAndStopsAtTheEnds) {
  engine.store().setInt(names::unlockCar(2), 1);
  CarPage page(engine, 4);
  frames(1);
  struct Step {
    bool next;  // Next, else Previous.
    const char* shown;
    bool startShown;
  };
  // Each string has one digit per vehicle, with 1 for the one shown. Vehicles 0 and 2 are open, so
  // start appears on those two, and stepping past either end repeats the same string.
  const Step steps[] = {{false, "1000", true}, {true, "0100", false}, {true, "0010", true},
                        {true, "0001", false}, {true, "0001", false}, {false, "0010", true}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    if (steps[i].next)
      page.selection.Next();
    else
      page.selection.Previous();
    EXPECT_EQ(page.shown(), steps[i].shown) << "step " << i;
    EXPECT_EQ(page.start.activeFlag(), steps[i].startShown) << "step " << i;
    EXPECT_EQ(page.lock.activeFlag(), !steps[i].startShown) << "step " << i;
    EXPECT_EQ(page.selection.Current_Car(), static_cast<int>(page.shown().find('1')));
  }
}

TEST_F(Cars, StartStoresTheVehicleShownAndOpensTheControlChoice) {
  content.write("scenes/controls.json", R"({"objects": []})");
  engine.sceneLoader().setBuildList(
      {BuildEntry{0, names::InstruccionesControles, "scenes/controls.json", {}}});
  CarPage page(engine, 4);
  frames(1);
  page.selection.Next();
  page.selection.StartButton();
  // Checked before any frame runs: the choice is stored within the press itself, while the scene
  // changes in the frame after it.
  EXPECT_EQ(engine.store().getInt(names::Car, -1), 1);
  frames(1);
  EXPECT_EQ(engine.activeScene()->name, names::InstruccionesControles);
}

TEST_F(Cars, AWatchedVideoUnlocksExactlyTheVehicleShown) {
  addAds();
  CarPage page(engine, 4);
  frames(LoadFrames);
  page.selection.Next();
  page.selection.Next();
  ASSERT_FALSE(page.start.activeFlag());
  page.selection.WatchRewardedVideo();
  ASSERT_EQ(sdk->fullScreenFormat(), AdFormat::RewardedVideo);
  frames(60 * 6);  // The video plays its five seconds and pays out.
  // Vehicle 1 was passed on the way to vehicle 2 and stays locked; only the one on show is opened.
  const int32_t expected[] = {1, 0, 1, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(unlock(i), expected[i]) << i;
  EXPECT_TRUE(page.start.activeFlag());
  EXPECT_FALSE(page.lock.activeFlag());
}

TEST_F(Cars, APressWithNoVideoReadyShowsTheNoticeForASecondAndUnlocksNothing) {
  addAds();
  // Set before the loading frames run, so that no video is ready when the button is pressed.
  sdk->configure("fail-rate", "1");
  CarPage page(engine, 4);
  frames(LoadFrames);
  page.selection.Next();
  page.selection.WatchRewardedVideo();
  EXPECT_FALSE(sdk->fullScreenAdShowing());
  EXPECT_TRUE(page.notice.activeFlag());
  // At 60 frames a second, 55 frames are about 0.92 s, just short of the second, and the 10 after
  // them bring it to about 1.08 s.
  frames(55);
  EXPECT_TRUE(page.notice.activeFlag());
  frames(10);
  EXPECT_FALSE(page.notice.activeFlag());
  EXPECT_EQ(unlock(1), 0);
  EXPECT_TRUE(page.lock.activeFlag());
}

TEST_F(Cars, WithoutTheAdvertisingControllerAPressShowsTheNoticeWithOneLine) {
  CarPage page(engine, 4);
  frames(1);
  page.selection.Next();
  // Building the page has logged its new unlock keys, so the log is emptied to leave only what the
  // press adds.
  logged.clear();
  page.selection.WatchRewardedVideo();
  EXPECT_TRUE(page.notice.activeFlag());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("no advertising controller"), std::string::npos) << logged[0];
  frames(65);
  EXPECT_FALSE(page.notice.activeFlag());
  EXPECT_EQ(unlock(1), 0);
}

TEST_F(Cars, AnUnlockFlagThatIsNoNumberStartsAgainAsAFirstVisitLeavesItWithOneLine) {
  engine.store().setString(names::unlockCar(0), "yes");
  engine.store().setString(names::unlockCar(2), "1");
  engine.store().setInt(names::unlockCar(3), 1);
  CarPage page(engine, 4);
  frames(1);
  // The text "yes" goes back to the first vehicle's 1, and the text "1" to a locked 0, since it is
  // stored as a string and not as a number. Key 1 was missing and is created as 0; the proper
  // number in key 3 is kept.
  const int32_t expected[] = {1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(unlock(i), expected[i]) << i;
  int lines = 0;
  for (const std::string& l : logged) lines += l.find("is not an unlock flag") != std::string::npos;
  // One line for each of the two text values; the missing key is not reported.
  EXPECT_EQ(lines, 2);
  EXPECT_TRUE(page.start.activeFlag()) << "the first vehicle can race";
}

TEST_F(Cars, KeysPressedWhileTheVideoCoversTheMenuLeaveItsButtonsAlone) {
  addAds();
  engine.createObject("Menu").addComponent<MainMenu>();
  CarPage page(engine, 2);
  SceneObject& canvas = engine.createObject("Canvas");
  canvas.addComponent<UiCanvas>();
  SceneObject& watch = engine.createObject("Watch", &canvas);
  watch.addComponent<UiElement>();
  int presses = 0;
  watch.addComponent<UiButton>().addListener([&] {
    ++presses;
    page.selection.WatchRewardedVideo();
  });
  page.selection.Next();
  frames(LoadFrames);
  tap(Key::Return);  // Shows the focus.
  tap(Key::Return);
  ASSERT_EQ(presses, 1);
  ASSERT_TRUE(sdk->fullScreenAdShowing());
  tap(Key::Right);
  tap(Key::Return);
  // The button still has the focus from the earlier presses, so a Return that got through the
  // video could raise this count.
  EXPECT_EQ(presses, 1);
}
