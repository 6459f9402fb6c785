// The settings page run headless by the racer binary on a fresh store: taps open it from the
// start screen and change every setting, Escape closes it; a second run on the same store
// finds every value kept. Over a race, the pause screen's settings button opens the same page.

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
#include "ui/GameSettings.hpp"

namespace {

// Where the buttons sit at 1280 x 720, as fractions of the screen.
constexpr const char* OpenSettings = "0.8906 0.0972";
constexpr const char* MusicDown = "0.0703 0.2361";
constexpr const char* EffectsDown = "0.0703 0.3681";
constexpr const char* Steering = "0.2578 0.5";
constexpr const char* SensitivityUp = "0.4453 0.6319";
constexpr const char* Smoothing = "0.2578 0.7639";
constexpr const char* ControlSizeUp = "0.9297 0.2361";
constexpr const char* RenderScaleDown = "0.5547 0.3681";
constexpr const char* ColourBlind = "0.7422 0.5";
constexpr const char* Calibrate = "0.7422 0.6319";
constexpr const char* PauseSettings = "0.7656 0.5";

constexpr const char* Shown = "/Settings:SettingsPage.shown";
constexpr const char* Paused = "/PauseScreen:Pausa.paused";

// The texts of the page's rows, as traces name them.
std::string row(const std::string& path) {
  return "/Settings/Page/" + path + ":UiText.text";
}

using SettingsRun = ScriptedRun;

// A scratch folder with one store kept across the runs of a test.
struct SettingsFolder : ScriptedRunFolder {
  SettingsFolder()
      : ScriptedRunFolder("settings",
                          "UiText.text,SettingsPage.shown,MainMenu.mn,Pausa.paused,"
                          "Main.motioncontrol") {}
};

// The rows' texts after one press of each button of the page on a fresh store.
const std::vector<std::pair<std::string, std::string>> Changed = {
    {"Music/Value", "MUSIC 90 %"},
    {"Effects/Value", "EFFECTS 90 %"},
    {"Steering", "STEERING: TILT"},
    {"TiltSensitivity/Value", "TILT SENSITIVITY 1.1"},
    {"TiltSmoothing", "TILT SMOOTHING: OFF"},
    {"ControlSize/Value", "CONTROL SIZE 110 %"},
    {"RenderScale/Value", "RENDER SCALE 95 %"},
    {"ColourBlindHud", "COLOUR-BLIND HUD: ON"}};

}  // namespace

TEST(SettingsPageRun, TapsChangeEverySettingAndASecondRunFindsThemKept) {
  SettingsFolder folder;
  const std::string changes = tap(70, OpenSettings) + tap(80, MusicDown) + tap(85, EffectsDown) +
                              tap(90, Steering) + tap(95, SensitivityUp) + tap(100, Smoothing) +
                              tap(105, ControlSizeUp) + tap(110, RenderScaleDown) +
                              tap(115, ColourBlind) + tap(120, Calibrate) + key(130, "Escape");
  SettingsRun first = folder.run(changes, 140);
  ASSERT_EQ(first.run.code, 0) << first.run.err;
  ASSERT_EQ(first.frames.size(), 140u);
  EXPECT_EQ(first.frames.at(65)[Shown], false) << "the page starts hidden";
  EXPECT_EQ(first.frames.at(75)[Shown], true) << "the tap opened it";
  for (const auto& [path, text] : Changed) EXPECT_EQ(first.frames.at(125)[row(path)], text);
  EXPECT_EQ(first.frames.at(135)[Shown], false) << "Escape closed it";
  EXPECT_EQ(first.frames.at(135)["/Menu:MainMenu.mn"], "startscreen");
  EXPECT_EQ(first.frames.at(135)["Main.motioncontrol"], true) << "tilt steering applied at once";

  {
    SavedStore store(folder.store());
    const GameSettings stored(store);
    EXPECT_FLOAT_EQ(stored.musicVolume(), 0.9f);
    EXPECT_FLOAT_EQ(stored.effectsVolume(), 0.9f);
    EXPECT_EQ(stored.steering(), SteeringMethod::Tilt);
    EXPECT_FLOAT_EQ(stored.tiltSensitivity(), 1.1f);
    EXPECT_FALSE(stored.tiltSmoothing());
    EXPECT_FLOAT_EQ(stored.controlSize(), 1.1f);
    EXPECT_EQ(stored.renderScale(), 95);
    EXPECT_TRUE(stored.colourBlindHud());
    EXPECT_TRUE(store.hasKey(names::TiltCalibrationKey)) << "the calibration was stored";
  }

  SettingsRun second = folder.run(tap(70, OpenSettings), 80);
  ASSERT_EQ(second.run.code, 0) << second.run.err;
  ASSERT_EQ(second.frames.size(), 80u);
  for (const auto& [path, text] : Changed) EXPECT_EQ(second.frames.at(75)[row(path)], text);
  EXPECT_EQ(second.frames.at(75)["Main.motioncontrol"], true) << "applied at start-up";
}

TEST(SettingsPageRun, KeysAloneReachThePageChangeASettingAndLeaveIt) {
  // The first Return only shows the focus (on PLAY); Up reaches SETTINGS at the top right and
  // Return opens the page, whose focus falls to its first button, the music's "-".
  SettingsFolder folder;
  const std::string keys = key(70, "Return") + key(75, "Up") + key(80, "Return") +
                           key(90, "Return") + key(100, "Escape");
  SettingsRun r = folder.run(keys, 110);
  ASSERT_EQ(r.run.code, 0) << r.run.err;
  ASSERT_EQ(r.frames.size(), 110u);
  EXPECT_EQ(r.frames.at(78)[Shown], false) << "Up only moved the focus";
  EXPECT_EQ(r.frames.at(85)[Shown], true);
  EXPECT_EQ(r.frames.at(95)[row("Music/Value")], "MUSIC 90 %");
  EXPECT_EQ(r.frames.at(105)[Shown], false);
  EXPECT_EQ(r.frames.at(105)["/Menu:MainMenu.mn"], "startscreen");
}

TEST(SettingsPageRun, ThePauseScreensSettingsButtonOpensThePageAndEscapeLeadsBackToThePause) {
  // The settings button shows only while paused: a tap on it in the running race does
  // nothing. Escape pauses (0.2 s later); a tap then opens the page, whose colour-blind toggle
  // works; Escape closes the page, leaving the pause standing; a second Escape resumes.
  SettingsFolder folder;
  const std::string input = tap(20, PauseSettings) + key(30, "Escape") + tap(60, PauseSettings) +
                            tap(70, ColourBlind) + key(80, "Escape") + key(100, "Escape");
  SettingsRun r = folder.run(input, 130, "--scene HarbourCircuit");
  ASSERT_EQ(r.run.code, 0) << r.run.err;
  ASSERT_EQ(r.frames.size(), 130u);
  EXPECT_EQ(r.frames.at(25)[Shown], false) << "no settings button while the race runs";
  EXPECT_EQ(r.frames.at(25)[Paused], false);
  EXPECT_EQ(r.frames.at(55)[Paused], true);
  EXPECT_EQ(r.frames.at(55)[Shown], false);
  EXPECT_EQ(r.frames.at(65)[Shown], true);
  EXPECT_EQ(r.frames.at(75)[row("ColourBlindHud")], "COLOUR-BLIND HUD: ON");
  EXPECT_EQ(r.frames.at(90)[Shown], false);
  EXPECT_EQ(r.frames.at(90)[Paused], true) << "Escape closed the page, not the pause";
  EXPECT_EQ(r.frames.at(125)[Paused], false);
  SavedStore store(folder.store());
  EXPECT_EQ(store.getInt(names::ColourBlindHudKey, -1), 1);
}
