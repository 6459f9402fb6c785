// The whole way from start-up through the page menu into a race and back, run headless by the
// racer binary with scripted taps on a fresh store: the first track won opens the second, and
// a rewarded video unlocks the second vehicle, which then races.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "tests/app/scripted_run.hpp"

namespace {

// Where the menus' buttons sit at 1280 x 720, as fractions of the screen.
constexpr const char* Play = "0.5 0.6528";
constexpr const char* Career = "0.5 0.4028";
constexpr const char* Track1 = "0.2344 0.4444";
constexpr const char* NextCar = "0.9375 0.5";
constexpr const char* WatchVideo = "0.5 0.9167";
constexpr const char* StartCar = "0.5 0.868";
constexpr const char* TouchSteering = "0.3281 0.5";
constexpr const char* TiltSteering = "0.6719 0.5";
constexpr const char* Anywhere = "0.5 0.5";
// The second track's level button, as traces name it.
constexpr const char* Track2Button =
    "/Canvas/LevelSelection/Panels/Panel1/Track2:UiButton.interactable";

using MenuRun = ScriptedRun;

// A scratch folder for one test's store, input and trace.
struct RunFolder : ScriptedRunFolder {
  RunFolder()
      : ScriptedRunFolder(
            "menu", "MainMenu.mn,UiButton.interactable,LoadingScreen.loading,Main.motioncontrol") {}
};

// Start screen, game mode, the first track and car selection.
std::string toCarSelection() {
  return tap(70, Play) + tap(80, Career) + tap(90, Track1);
}

// Errors in the run's log, one per line.
std::string errorsOf(const std::string& err) {
  std::string out, line;
  std::istringstream in(err);
  while (std::getline(in, line))
    if (line.rfind("error", 0) == 0) out += line + "\n";
  return out;
}

}  // namespace

TEST(MenuPath, WinningTheFirstCircuitFromTheMenusOpensTheSecondTrackForGood) {
  // Through the menus into the first circuit; the autopilot races. Once it is over, a tap
  // takes the result away and Return presses the finish screen's first button, back to the
  // menu. Advertisements that always come, never come or take ten minutes to load change none
  // of that.
  std::string input =
      toCarSelection() + tap(100, StartCar) + tap(110, TouchSteering) + tap(140, Anywhere);
  for (int f = 2000; f < 9400; f += 40)
    input += std::to_string(f) + "-" + std::to_string(f) + " Return\n" + tap(f + 20, "0.5 0.05");
  for (const char* ads : {"--ads-fail-rate 0", "--ads-fail-rate 1", "--ads-load-seconds 600"}) {
    SCOPED_TRACE(ads);
    RunFolder folder;
    MenuRun won = folder.run(input, 9500, std::string("--autopilot ") + ads);
    ASSERT_EQ(won.run.code, 0) << won.run.err;
    EXPECT_EQ(errorsOf(won.run.err), "");
    ASSERT_EQ(won.frames.size(), 9500u);
    const nlohmann::json& last = won.frames.back();
    ASSERT_TRUE(last.contains("/Menu:MainMenu.mn")) << last.dump();
    EXPECT_EQ(last["/Menu:MainMenu.mn"], "levelselection") << "the finish screen's way back";
    EXPECT_EQ(last[Track2Button], true);
    EXPECT_EQ(last["Main.motioncontrol"], false) << "touch steering, as chosen";
    // The loading overlay of the start-up scene lives through every load and showed during
    // the race's background load.
    constexpr const char* Overlay = "/LoadingScreen:LoadingScreen.loading";
    int loadingFrames = 0;
    for (size_t i = 150; i < 600; ++i) loadingFrames += won.frames[i].value(Overlay, false);
    EXPECT_GT(loadingFrames, 0);
    EXPECT_TRUE(last.contains(Overlay));
    {
      SavedStore store(folder.store());
      EXPECT_EQ(store.getInt(names::Completa, 0), 1 + 2);
      EXPECT_EQ(store.getInt(names::Track, 0), 2);
      EXPECT_EQ(store.getInt(names::TrackLog, 0), 1);
      EXPECT_EQ(store.getInt(names::Car, -1), 0);
    }
    // The next run, with the same store, opens at the start screen and keeps track 2 open.
    MenuRun again = folder.run(tap(70, Play) + tap(80, Career), 100);
    ASSERT_EQ(again.run.code, 0) << again.run.err;
    EXPECT_EQ(again.frames[60]["/Menu:MainMenu.mn"], "startscreen");
    EXPECT_EQ(again.frames.back()["/Menu:MainMenu.mn"], "levelselection");
    EXPECT_EQ(again.frames.back()[Track2Button], true);
  }
}

TEST(MenuPath, ARewardedVideoUnlocksTheSecondVehicleWhichThenRaces) {
  RunFolder folder;
  // On the car page: the next vehicle, locked; a video (ready after 0.2 s) plays its five
  // seconds and pays out; its start button then leads, with tilt steering, into the race.
  const std::string input = toCarSelection() + tap(100, NextCar) + tap(110, WatchVideo) +
                            tap(500, StartCar) + tap(510, TiltSteering) + tap(540, Anywhere);
  MenuRun r = folder.run(input, 900, "--report --ads-load-seconds 0.2 --ads-fail-rate 0");
  ASSERT_EQ(r.run.code, 0) << r.run.err;
  EXPECT_EQ(errorsOf(r.run.err), "");
  EXPECT_NE(r.run.err.find("HandleRewardBasedVideoRewarded event received"), std::string::npos)
      << r.run.err;
  {
    SavedStore store(folder.store());
    EXPECT_EQ(store.getInt(names::unlockCar(0), -1), 1);
    EXPECT_EQ(store.getInt(names::unlockCar(1), -1), 1);
    EXPECT_EQ(store.getInt(names::unlockCar(2), -1), 0);
    EXPECT_EQ(store.getInt(names::Car, -1), 1);
  }
  std::string out = r.run.out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  const nlohmann::json report = nlohmann::json::parse(out.substr(out.rfind('\n') + 1));
  EXPECT_EQ(report["scene"], "HarbourCircuit");
  std::string player;
  for (const nlohmann::json& v : report["vehicles"])
    if (v["player"]) player = v["name"];
  EXPECT_EQ(player, "Bolt") << report.dump();
  EXPECT_EQ(r.frames.back()["Main.motioncontrol"], true) << "tilt steering, as chosen";
}

TEST(MenuPath, AVideoThatIsNotReadyLeavesTheVehicleLockedAndThePageOpen) {
  for (const char* ads : {"--ads-fail-rate 1", "--ads-load-seconds 600"}) {
    SCOPED_TRACE(ads);
    RunFolder folder;
    MenuRun r = folder.run(
        toCarSelection() + tap(100, NextCar) + tap(110, WatchVideo) + tap(200, WatchVideo), 500,
        ads);
    ASSERT_EQ(r.run.code, 0) << r.run.err;
    EXPECT_EQ(errorsOf(r.run.err), "");
    EXPECT_EQ(r.run.err.find("HandleRewardBasedVideoOpened"), std::string::npos) << r.run.err;
    EXPECT_EQ(r.frames.back()["/Menu:MainMenu.mn"], "carselection");
    SavedStore store(folder.store());
    EXPECT_EQ(store.getInt(names::unlockCar(1), -1), 0);
  }
}
