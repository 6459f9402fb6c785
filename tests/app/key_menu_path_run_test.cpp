// The page menu with keys only, run headless by the racer binary on a fresh store: arrows and
// Return take the player from start-up into the first race, and Escape walks back page by page
// until the start screen, where it does nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "tests/app/scripted_run.hpp"

namespace {

constexpr const char* Page = "/Menu:MainMenu.mn";
constexpr const char* ControlChoice = "/Controls:seleccionarcontrol.menu";

using KeyRun = ScriptedRun;

// A scratch folder with a fresh store; runs the game from its first scene with keys.
struct KeyFolder : ScriptedRunFolder {
  KeyFolder()
      : ScriptedRunFolder("keys", "MainMenu.mn,seleccionarcontrol.menu,Main.motioncontrol") {}
};

// The page shown at `frame`, or "" when the menu scene is gone.
std::string pageAt(const KeyRun& r, size_t frame) {
  return r.frames.at(frame).value(Page, std::string());
}

}  // namespace

TEST(KeyMenuPath, ArrowsAndReturnAloneLeadFromStartUpIntoTheFirstRace) {
  // The first Return only shows the focus (on PLAY); then PLAY, CAREER and track 1, each the
  // first button of its page. On the car page the focus starts on the left arrow: Right goes
  // to START. The steering choice starts on touch, and the instruction picture goes on with
  // Return.
  const std::string keys = key(70, "Return") + key(75, "Return") + key(85, "Return") +
                           key(95, "Return") + key(105, "Right") + key(115, "Return") +
                           key(130, "Return") + key(160, "Return");
  KeyFolder folder;
  KeyRun r = folder.run(keys, 600, "--report");
  ASSERT_EQ(r.run.code, 0) << r.run.err;
  ASSERT_EQ(r.frames.size(), 600u);
  EXPECT_EQ(pageAt(r, 74), "startscreen") << "the first key only shows the focus";
  EXPECT_EQ(pageAt(r, 80), "gamemode");
  EXPECT_EQ(pageAt(r, 90), "levelselection");
  EXPECT_EQ(pageAt(r, 100), "carselection");
  EXPECT_EQ(pageAt(r, 110), "carselection") << "Right only moves the focus";
  EXPECT_EQ(r.frames.at(125).value(ControlChoice, -1), 0);
  EXPECT_EQ(r.frames.at(150).value(ControlChoice, -1), 2) << "the instruction picture shows";
  EXPECT_FALSE(r.frames.at(165).contains(ControlChoice)) << "Return left the picture";
  EXPECT_EQ(r.frames.back()["Main.motioncontrol"], false) << "touch steering, focused first";

  std::string out = r.run.out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  const nlohmann::json report = nlohmann::json::parse(out.substr(out.rfind('\n') + 1));
  EXPECT_EQ(report["scene"], "HarbourCircuit");
  SavedStore store(folder.store());
  EXPECT_EQ(store.getInt(names::Car, -1), 0);
}

TEST(KeyMenuPath, EscapeGoesBackAPageAtATimeAndDoesNothingOnTheStartScreen) {
  const std::string keys = key(70, "Return") + key(75, "Return") + key(85, "Return") +
                           key(95, "Return") + key(105, "Escape") + key(115, "Escape") +
                           key(125, "Escape") + key(135, "Escape") + key(145, "Escape");
  KeyFolder folder;
  KeyRun r = folder.run(keys, 160);
  ASSERT_EQ(r.run.code, 0) << r.run.err;
  ASSERT_EQ(r.frames.size(), 160u);
  const std::vector<std::pair<size_t, std::string>> expected = {
      {100, "carselection"}, {110, "levelselection"}, {120, "gamemode"},
      {130, "startscreen"},  {140, "startscreen"},    {159, "startscreen"}};
  for (const auto& [frame, page] : expected) EXPECT_EQ(pageAt(r, frame), page) << frame;
}

TEST(KeyMenuPath, KeysReachTheLockPanelAndTheUnlockedVehicleRaces) {
  // On the car page: Right twice (START, then the next arrow), Return shows the locked second
  // vehicle, Down reaches the panel's video button and Return plays it (ready after 0.2 s,
  // five seconds long). Paid out, the panel goes with the focused button: the focus falls back
  // to the first arrow, Right reaches START again, and Return twice leads into the race.
  const std::string keys = key(70, "Return") + key(75, "Return") + key(85, "Return") +
                           key(95, "Return") + key(105, "Right") + key(110, "Right") +
                           key(115, "Return") + key(125, "Down") + key(130, "Return") +
                           key(600, "Right") + key(610, "Return") + key(620, "Return") +
                           key(660, "Return");
  KeyFolder folder;
  KeyRun r = folder.run(keys, 800, "--report --ads-load-seconds 0.2 --ads-fail-rate 0");
  ASSERT_EQ(r.run.code, 0) << r.run.err;
  EXPECT_NE(r.run.err.find("HandleRewardBasedVideoRewarded event received"), std::string::npos)
      << r.run.err;
  EXPECT_EQ(pageAt(r, 605), "carselection");
  std::string out = r.run.out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  const nlohmann::json report = nlohmann::json::parse(out.substr(out.rfind('\n') + 1));
  EXPECT_EQ(report["scene"], "HarbourCircuit");
  std::string player;
  for (const nlohmann::json& v : report["vehicles"])
    if (v["player"]) player = v["name"];
  EXPECT_EQ(player, "Bolt") << report.dump();
  SavedStore store(folder.store());
  EXPECT_EQ(store.getInt(names::Car, -1), 1);
}
