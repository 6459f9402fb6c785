/*
 * Presses the controls of a settings page and compares three places that must agree: the row's
 * text, the saved store and the live system the setting acts on. The fixture gives the page a text
 * object for every row before the first frame, so start-up can fill in the defaults. Tables of
 * member pointers and small functions then run the same checks over many rows. Stored values are
 * read back through a new GameSettings, not through the page.
 */
#include "ui/SettingsPage.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.hpp"
#include "platform/gui/UiText.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/Main.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"
#include "ui/GameSettings.hpp"

namespace {

// A settings page with a text object for every row and a start screen it opened from.
struct SettingsRows : GameTest {
  // Order matters from here on: members are initialised as declared, and `settings` is a component
  // of `holder`.
  SceneObject& holder = engine.createObject("Settings");
  SettingsPage& settings = holder.addComponent<SettingsPage>();
  SceneObject& page = engine.createObject("Page");
  SceneObject& startScreen = engine.createObject("StartScreen");
  // Pairs the address of a page field with the text component of the object put in it, so a row
  // can be recognised by its object.
  std::vector<std::pair<SceneObject**, UiText*>> texts;

  SettingsRows() {
    settings.page = &page;
    settings.openedFrom = &startScreen;
    // Goes over the addresses of the fields, not their values, because the loop fills them in.
    for (SceneObject** field :
         {&settings.musicText, &settings.effectsText, &settings.steeringText,
          &settings.sensitivityText, &settings.smoothingText, &settings.controlSizeText,
          &settings.renderScaleText, &settings.colourBlindText}) {
      SceneObject& o = engine.createObject("Text");
      *field = &o;
      texts.emplace_back(field, &o.addComponent<UiText>());
    }
    // The page starts hidden, as before an Open(); the frame after it runs the start-up that
    // writes the rows.
    page.setActive(false);
    frames(1);
  }
  // Takes a pointer to member, so a table can name a row without having a page at hand.
  std::string text(SceneObject* SettingsPage::*field) const {
    return (settings.*field)->getComponent<UiText>()->text;
  }
  // Built anew on every call, so it shows what was really stored and not a copy the page keeps.
  GameSettings stored() { return GameSettings(engine.store()); }
};

// One step of one setting: what a press does, the text the row then shows, and the store key
// written.
struct Step {
  const char* name;
  std::function<void(SettingsPage&)> press;
  SceneObject* SettingsPage::*text;
  const char* key;
};

}  // namespace

// Nothing is pressed here: the texts come from start-up alone, with no settings keys in the store.
TEST_F(SettingsRows, StartsWithTheDefaultsShownOnAFreshStore) {
  const std::vector<std::pair<SceneObject * SettingsPage::*, std::string>> expected = {
      {&SettingsPage::musicText, "MUSIC 100 %"},
      {&SettingsPage::effectsText, "EFFECTS 100 %"},
      {&SettingsPage::steeringText, "STEERING: TOUCH"},
      {&SettingsPage::sensitivityText, "TILT SENSITIVITY 1.0"},
      {&SettingsPage::smoothingText, "TILT SMOOTHING: ON"},
      {&SettingsPage::controlSizeText, "CONTROL SIZE 100 %"},
      {&SettingsPage::renderScaleText, "RENDER SCALE 100 %"},
      {&SettingsPage::colourBlindText, "COLOUR-BLIND HUD: OFF"}};
  for (const auto& [field, shown] : expected) EXPECT_EQ(text(field), shown);
}

TEST_F(SettingsRows, OpenShowsThePageInPlaceOfTheStartScreenAndCloseGivesItBack) {
  settings.Open();
  EXPECT_TRUE(page.activeFlag());
  EXPECT_FALSE(startScreen.activeFlag());
  EXPECT_TRUE(settings.shown);
  settings.Close();
  EXPECT_FALSE(page.activeFlag());
  EXPECT_TRUE(startScreen.activeFlag());
  EXPECT_FALSE(settings.shown);
}

TEST_F(SettingsRows, OpenShowsWhatTheStoreHoldsNow) {
  // A second GameSettings on the same store changes values without the page knowing, so Open()
  // must read them again instead of showing what start-up found.
  GameSettings other(engine.store());
  other.setRenderScale(60);
  other.setSteering(SteeringMethod::Keys);
  settings.Open();
  EXPECT_EQ(text(&SettingsPage::renderScaleText), "RENDER SCALE 60 %");
  EXPECT_EQ(text(&SettingsPage::steeringText), "STEERING: KEYS / PAD");
}

TEST_F(SettingsRows, EachStepChangesItsSettingStoresItAndShowsIt) {
  const std::vector<Step> steps = {
      {"music down", [](SettingsPage& p) { p.StepMusic(-1); }, &SettingsPage::musicText,
       names::MusicVolumeKey},
      {"effects down", [](SettingsPage& p) { p.StepEffects(-1); }, &SettingsPage::effectsText,
       names::EffectsVolumeKey},
      {"sensitivity up", [](SettingsPage& p) { p.StepSensitivity(1); },
       &SettingsPage::sensitivityText, names::TiltSensitivityKey},
      {"control size up", [](SettingsPage& p) { p.StepControlSize(1); },
       &SettingsPage::controlSizeText, names::ControlSizeKey},
      {"render scale down", [](SettingsPage& p) { p.StepRenderScale(-1); },
       &SettingsPage::renderScaleText, names::RenderScaleKey},
      {"steering", [](SettingsPage& p) { p.NextSteering(); }, &SettingsPage::steeringText,
       names::SteeringKey},
      {"smoothing", [](SettingsPage& p) { p.ToggleSmoothing(); }, &SettingsPage::smoothingText,
       names::TiltSmoothingKey},
      {"colour-blind", [](SettingsPage& p) { p.ToggleColourBlindHud(); },
       &SettingsPage::colourBlindText, names::ColourBlindHudKey}};
  // Matched to `steps` by index, so both lists must keep the same order. Volumes, sensitivity and
  // control size move by a tenth, while render scale moves by 5: 100 becomes 95.
  const std::vector<std::string> after = {
      "MUSIC 90 %",        "EFFECTS 90 %",   "TILT SENSITIVITY 1.1", "CONTROL SIZE 110 %",
      "RENDER SCALE 95 %", "STEERING: TILT", "TILT SMOOTHING: OFF",  "COLOUR-BLIND HUD: ON"};
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    // The key must still be missing here: showing the defaults stores nothing, and neither do the
    // earlier steps on other settings.
    EXPECT_FALSE(engine.store().hasKey(s.key)) << s.name;
    // The texts are copied before the press, since earlier steps have already changed some rows
    // from their defaults.
    std::vector<std::string> before;
    for (const auto& entry : texts) before.push_back(entry.second->text);
    s.press(settings);
    EXPECT_TRUE(engine.store().hasKey(s.key)) << s.name;
    EXPECT_EQ(text(s.text), after[i]) << s.name;
    // Skips the row under test by comparing the objects the fields point to; the other seven must
    // read as before.
    for (size_t j = 0; j < texts.size(); ++j)
      if (*texts[j].first != settings.*(s.text)) {
        EXPECT_EQ(texts[j].second->text, before[j]) << s.name << ": only its own row changes";
      }
  }
  // Read after the whole run, so a step that overwrote an earlier setting would show up here.
  const GameSettings g = stored();
  EXPECT_FLOAT_EQ(g.musicVolume(), 0.9f);
  EXPECT_FLOAT_EQ(g.effectsVolume(), 0.9f);
  EXPECT_FLOAT_EQ(g.tiltSensitivity(), 1.1f);
  EXPECT_FLOAT_EQ(g.controlSize(), 1.1f);
  EXPECT_EQ(g.renderScale(), 95);
  EXPECT_EQ(g.steering(), SteeringMethod::Tilt);
  EXPECT_FALSE(g.tiltSmoothing());
  EXPECT_TRUE(g.colourBlindHud());
}

TEST_F(SettingsRows, StepsHoldAtBothEndsOfEachRange) {
  struct Range {
    const char* name;
    std::function<void(SettingsPage&, int)> step;
    SceneObject* SettingsPage::*text;
    std::string low, high;
  };
  const std::vector<Range> ranges = {
      {"music", [](SettingsPage& p, int d) { p.StepMusic(d); }, &SettingsPage::musicText,
       "MUSIC 0 %", "MUSIC 100 %"},
      {"effects", [](SettingsPage& p, int d) { p.StepEffects(d); }, &SettingsPage::effectsText,
       "EFFECTS 0 %", "EFFECTS 100 %"},
      {"sensitivity", [](SettingsPage& p, int d) { p.StepSensitivity(d); },
       &SettingsPage::sensitivityText, "TILT SENSITIVITY 0.5", "TILT SENSITIVITY 2.0"},
      {"control size", [](SettingsPage& p, int d) { p.StepControlSize(d); },
       &SettingsPage::controlSizeText, "CONTROL SIZE 100 %", "CONTROL SIZE 200 %"},
      {"render scale", [](SettingsPage& p, int d) { p.StepRenderScale(d); },
       &SettingsPage::renderScaleText, "RENDER SCALE 50 %", "RENDER SCALE 100 %"}};
  // Thirty steps are more than the longest range needs: sensitivity from 0.5 to 2.0 in tenths
  // takes 15, and render scale from 50 to 100 in fives takes 10. The extra presses push against
  // the limit. Going down first also means that the way up crosses the whole range.
  for (const Range& r : ranges) {
    for (int i = 0; i < 30; ++i) r.step(settings, -1);
    EXPECT_EQ(text(r.text), r.low) << r.name;
    for (int i = 0; i < 30; ++i) r.step(settings, 1);
    EXPECT_EQ(text(r.text), r.high) << r.name;
  }
  const GameSettings g = stored();
  // Compared exactly, not nearly: the top of a range must be the limit itself and not a sum of
  // tenths that comes close to it.
  EXPECT_EQ(g.musicVolume(), 1);
  EXPECT_EQ(g.tiltSensitivity(), GameSettings::MaxTiltSensitivity);
  EXPECT_EQ(g.controlSize(), GameSettings::MaxControlSize);
  EXPECT_EQ(g.renderScale(), GameSettings::MaxRenderScale);
}

TEST_F(SettingsRows, RepeatedStepsLandOnWholeStepsWithoutDrift) {
  // A tenth has no exact binary form, so adding and subtracting it would gather error. Seven steps
  // down from 1.0 give 0.3, and five up give 0.8.
  for (int i = 0; i < 7; ++i) settings.StepMusic(-1);
  EXPECT_EQ(text(&SettingsPage::musicText), "MUSIC 30 %");
  for (int i = 0; i < 5; ++i) settings.StepMusic(1);
  EXPECT_EQ(text(&SettingsPage::musicText), "MUSIC 80 %");
  // The volume is stored as text, which would show drift that the rounded percentage hides, such
  // as 0.8000001.
  EXPECT_EQ(engine.store().getString(names::MusicVolumeKey), "0.8");
}

TEST_F(SettingsRows, SteeringCyclesThroughEveryMethodAndTiltTurnsOnMotionControl) {
  // The cycle starts from the default, touch, so the first press gives tilt and the third comes
  // back to touch.
  const std::vector<std::pair<std::string, bool>> cycle = {
      {"STEERING: TILT", true}, {"STEERING: KEYS / PAD", false}, {"STEERING: TOUCH", false}};
  for (const auto& [shown, tilt] : cycle) {
    settings.NextSteering();
    EXPECT_EQ(text(&SettingsPage::steeringText), shown);
    // Two flags carry the same choice, one on the race's Main and one on the input, and they must
    // change together both on entering tilt and on leaving it.
    EXPECT_EQ(Main::motioncontrol, tilt) << shown;
    EXPECT_EQ(engine.input.tiltSteering, tilt) << shown;
  }
}

TEST_F(SettingsRows, TogglesGoBackOnASecondPress) {
  settings.ToggleSmoothing();
  settings.ToggleSmoothing();
  settings.ToggleColourBlindHud();
  settings.ToggleColourBlindHud();
  EXPECT_EQ(text(&SettingsPage::smoothingText), "TILT SMOOTHING: ON");
  EXPECT_EQ(text(&SettingsPage::colourBlindText), "COLOUR-BLIND HUD: OFF");
  // The fallback of -1 tells a missing key from a stored 0: going back to the default writes the
  // value and does not remove the key.
  EXPECT_EQ(engine.store().getInt(names::TiltSmoothingKey, -1), 1);
  EXPECT_EQ(engine.store().getInt(names::ColourBlindHudKey, -1), 0);
}

TEST_F(SettingsRows, VolumeStepsReachTheAudioGroupsAtOnce) {
  settings.StepMusic(-1);
  // Effects goes down twice and music once, so the gains differ and a mix-up of the two groups
  // would be noticed.
  settings.StepEffects(-1);
  settings.StepEffects(-1);
  AudioSystem& audio = AudioSystem::of(engine);
  EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Music), 0.9f);
  EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Effects), 0.8f);
}

TEST_F(SettingsRows, CalibrateStoresThePresentAttitudeAsNeutral) {
  // The device is tilted and a frame is run first, so the input has a reading that is not level
  // when Calibrate() takes it as neutral.
  tilt(0.3f);
  frames(1);
  settings.Calibrate();
  const math::Vec3 offset = stored().tiltCalibration();
  // A zero offset would mean that the tilt was not picked up, and the comparison below could then
  // pass with nothing calibrated.
  EXPECT_NE(offset, (math::Vec3{0, 0, 0}));
  // The filter in use must have the same offset as the store, without a restart or a reopened
  // page.
  EXPECT_EQ(engine.input.tilt.offset(), offset) << "applied at once";
  EXPECT_TRUE(engine.store().hasKey(names::TiltCalibrationKey));
}
