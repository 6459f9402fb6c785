/*
 * Checks how GameSettings reads the saved store, writes changes back and passes them on to the
 * engine. Reading is strict: a value of the wrong type, form or range gives that setting's default
 * and one log line, and the stored value stays as it was. Changing is lenient: a value out of
 * range is brought in without a log line and stored at once, so a second GameSettings built on the
 * same store sees it. The tests that apply settings to the engine install a silent audio system
 * first.
 */
#include "ui/GameSettings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/audio/AudioSystem.hpp"
#include "platform/core/log.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/Main.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"

namespace {

// Collects the log lines written while it exists.
struct LogLines {
  // The list is declared before the saved sink, so it exists by the time the new sink can write to
  // it. The sink keeps this object's address: don't copy or move the object, and end nested ones
  // in reverse order.
  LogLines() : previous(setLogSink([this](const std::string& l) { lines.push_back(l); })) {}
  ~LogLines() { setLogSink(previous); }
  std::vector<std::string> lines;
  LogSink previous;
};

using Stored = std::variant<int32_t, std::string>;

// The type held by the variant picks the store call, which lets a test put a number under a key
// that holds text, or the other way round.
void put(SavedStore& store, const char* key, const Stored& value) {
  if (const int32_t* i = std::get_if<int32_t>(&value))
    store.setInt(key, *i);
  else
    store.setString(key, std::get<std::string>(value));
}

// Every setting at its default.
void expectDefaults(const GameSettings& s) {
  EXPECT_EQ(s.musicVolume(), 1);
  EXPECT_EQ(s.effectsVolume(), 1);
  EXPECT_EQ(s.steering(), SteeringMethod::Touch);
  EXPECT_EQ(s.tiltSensitivity(), 1);
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(s.tiltCalibration(), (math::Vec3{0, 0, 0}));
  EXPECT_TRUE(s.tiltSmoothing());
  EXPECT_EQ(s.controlSize(), 1);
  EXPECT_EQ(s.renderScale(), 100);
  EXPECT_FALSE(s.colourBlindHud());
}

struct Settings : GameTest {
  SavedStore& store = engine.store();
};

TEST_F(Settings, AnEmptyStoreGivesEveryDefaultWithoutAWord) {
  // The collector must come before the settings are built, since damage is reported while they
  // read the store.
  LogLines log;
  expectDefaults(GameSettings(store));
  EXPECT_TRUE(log.lines.empty());
}

// One setting's key, a change away from its default, and a check that a fresh read gives the
// changed value.
struct RoundTrip {
  const char* key;
  std::function<void(GameSettings&)> change;
  std::function<bool(const GameSettings&)> readBack;
};

TEST_F(Settings, EachChangeIsStoredAtOnceAndReadBackByTheNextStart) {
  const std::vector<RoundTrip> cases = {
      {names::MusicVolumeKey, [](GameSettings& s) { s.setMusicVolume(0.35f); },
       [](const GameSettings& s) { return s.musicVolume() == 0.35f; }},
      {names::EffectsVolumeKey, [](GameSettings& s) { s.setEffectsVolume(0); },
       [](const GameSettings& s) { return s.effectsVolume() == 0; }},
      {names::SteeringKey, [](GameSettings& s) { s.setSteering(SteeringMethod::Keys); },
       [](const GameSettings& s) { return s.steering() == SteeringMethod::Keys; }},
      {names::TiltSensitivityKey, [](GameSettings& s) { s.setTiltSensitivity(1.7f); },
       [](const GameSettings& s) { return s.tiltSensitivity() == 1.7f; }},
      {names::TiltCalibrationKey,
       [](GameSettings& s) {
         // The comparison below is exact. A text with six fixed decimals would bring 1e-7 back as
         // 0, so the stored form has to keep small floats whole.
         s.setTiltCalibration({0.1f, -0.3f, 1e-7f});
       },
       [](const GameSettings& s) {
         return s.tiltCalibration() == math::Vec3{0.1f, -0.3f, 1e-7f};
       }},
      {names::TiltSmoothingKey, [](GameSettings& s) { s.setTiltSmoothing(false); },
       [](const GameSettings& s) { return !s.tiltSmoothing(); }},
      {names::ControlSizeKey, [](GameSettings& s) { s.setControlSize(1.45f); },
       [](const GameSettings& s) { return s.controlSize() == 1.45f; }},
      {names::RenderScaleKey, [](GameSettings& s) { s.setRenderScale(65); },
       [](const GameSettings& s) { return s.renderScale() == 65; }},
      {names::ColourBlindHudKey, [](GameSettings& s) { s.setColourBlindHud(true); },
       [](const GameSettings& s) { return s.colourBlindHud(); }},
  };
  for (const RoundTrip& c : cases) {
    // All cases share one store, so a key found here would mean that an earlier setting had
    // written more than its own key.
    ASSERT_FALSE(store.hasKey(c.key)) << c.key;
    GameSettings now(store);
    c.change(now);
    EXPECT_TRUE(store.hasKey(c.key)) << c.key << " written when changed";
    // Collecting starts after the change, so these lines come from the fresh read alone: what a
    // setter writes must be accepted by the reader.
    LogLines log;
    EXPECT_TRUE(c.readBack(GameSettings(store))) << c.key;
    EXPECT_TRUE(log.lines.empty()) << c.key;
  }
}

struct Damaged {
  const char* key;
  Stored value;
};

// Takes its key and bad value from the table below; each row runs as a test with a fixture of its
// own.
class DamagedSetting : public Settings, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedSetting, FallsBackToTheDefaultWithOneLineNamingTheKey) {
  put(store, GetParam().key, GetParam().value);
  // A sound neighbour must survive the damaged key.
  const bool neighbourIsMusic = std::string(GetParam().key) != names::MusicVolumeKey;
  // The neighbour is the music volume, unless that is the damaged key; then the effects volume
  // takes its place.
  const char* neighbour = neighbourIsMusic ? names::MusicVolumeKey : names::EffectsVolumeKey;
  store.setString(neighbour, "0.5");

  LogLines log;
  GameSettings s(store);
  // This one must stop the test on failure, because the next line reads the first entry.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(GetParam().key), std::string::npos) << log.lines[0];
  EXPECT_EQ(neighbourIsMusic ? s.musicVolume() : s.effectsVolume(), 0.5f);
  // Back to its default, so that the check of every default at the end holds for the neighbour
  // too.
  store.setString(neighbour, "1");
  log.lines.clear();
  // A second read reports the key again, which shows that the first one did not overwrite the bad
  // value.
  GameSettings again(store);
  EXPECT_EQ(log.lines.size(), 1u) << "reported on every read, never repaired silently";
  expectDefaults(again);
}

// The rows cover wrong types, texts that don't parse as a whole, and values just past a range: 49
// and 101 for a render scale of 50 to 100, or 2.01 for a control size of 1 to 2. A calibration
// needs exactly three numbers parted by single spaces, each within 2 of zero, so "2.5 0 0" is
// refused as a whole.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedSetting,
    ::testing::Values(
        Damaged{names::MusicVolumeKey, std::string("1.5")},
        Damaged{names::MusicVolumeKey, std::string("loud")},
        Damaged{names::MusicVolumeKey, std::string("0.5x")},
        Damaged{names::MusicVolumeKey, std::string("nan")},
        Damaged{names::MusicVolumeKey, std::string("")}, Damaged{names::MusicVolumeKey, int32_t{1}},
        Damaged{names::EffectsVolumeKey, std::string("-0.1")},
        Damaged{names::SteeringKey, int32_t{3}}, Damaged{names::SteeringKey, int32_t{-1}},
        Damaged{names::SteeringKey, std::string("1")},
        Damaged{names::TiltSensitivityKey, std::string("0.4")},
        Damaged{names::TiltSensitivityKey, std::string("inf")},
        Damaged{names::TiltCalibrationKey, std::string("0.1 0.2")},
        Damaged{names::TiltCalibrationKey, std::string("0.1 0.2 0.3 0.4")},
        Damaged{names::TiltCalibrationKey, std::string("0.1  0.2 0.3")},
        Damaged{names::TiltCalibrationKey, std::string("2.5 0 0")},
        Damaged{names::TiltCalibrationKey, int32_t{0}},
        Damaged{names::TiltSmoothingKey, int32_t{2}},
        Damaged{names::ControlSizeKey, std::string("0.9")},
        Damaged{names::ControlSizeKey, std::string("2.01")},
        Damaged{names::RenderScaleKey, int32_t{49}}, Damaged{names::RenderScaleKey, int32_t{101}},
        Damaged{names::RenderScaleKey, std::string("75")},
        Damaged{names::ColourBlindHudKey, int32_t{-1}},
        Damaged{names::ColourBlindHudKey, std::string("1")}));

TEST_F(Settings, RangeEndsAreKeptAndChangesOutOfRangeAreBroughtIn) {
  // Both ends belong to the range: these four values are read as they stand and log nothing.
  store.setString(names::MusicVolumeKey, "0");
  store.setString(names::TiltSensitivityKey, "2");
  store.setInt(names::RenderScaleKey, 50);
  store.setString(names::ControlSizeKey, "1");
  LogLines log;
  GameSettings s(store);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(s.musicVolume(), 0);
  EXPECT_EQ(s.tiltSensitivity(), 2);
  EXPECT_EQ(s.renderScale(), 50);

  // A setter moves a number to the nearest end, unlike the reader, which goes to the default:
  // setting a tilt sensitivity of 0.1 gives 0.5, while a stored "0.4" reads as 1. What is not a
  // number has no nearest end, so the volume becomes 1 and the calibration's third part 0.
  s.setMusicVolume(1.4f);
  s.setEffectsVolume(std::nanf(""));
  s.setTiltSensitivity(0.1f);
  s.setControlSize(3);
  s.setRenderScale(30);
  s.setTiltCalibration({5, -5, std::nanf("")});
  s.setSteering(static_cast<SteeringMethod>(7));
  // Reading from the store again shows that the corrected values were written, not just kept in
  // the object. A raw value such as 1.4 would log a line here.
  GameSettings read(store);
  EXPECT_EQ(read.musicVolume(), 1);
  EXPECT_EQ(read.effectsVolume(), 1);
  EXPECT_EQ(read.tiltSensitivity(), 0.5f);
  EXPECT_EQ(read.controlSize(), 2);
  EXPECT_EQ(read.renderScale(), 50);
  EXPECT_EQ(read.tiltCalibration(), (math::Vec3{2, -2, 0}));
  EXPECT_EQ(read.steering(), SteeringMethod::Touch);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(Settings, TheSteeringMethodSetsTheRaceTiltFlag) {
  AudioSystem::install(engine, AudioMode::Silent);
  // Tilt comes first and last, so the flag has to go on, off and on again. Both the race's static
  // flag and the input's own flag must follow.
  const struct {
    SteeringMethod method;
    bool tilt;
  } cases[] = {{SteeringMethod::Tilt, true},
               {SteeringMethod::Touch, false},
               {SteeringMethod::Keys, false},
               {SteeringMethod::Tilt, true}};
  GameSettings s(store);
  for (const auto& c : cases) {
    s.setSteering(c.method);
    applySettings(s, engine);
    EXPECT_EQ(Main::motioncontrol, c.tilt) << static_cast<int>(c.method);
    EXPECT_EQ(engine.input.tiltSteering, c.tilt);
  }
}

TEST_F(Settings, TiltSettingsReachTheInputsMapping) {
  AudioSystem::install(engine, AudioMode::Silent);
  GameSettings s(store);
  s.setTiltSensitivity(1.5f);
  s.setTiltCalibration({0.1f, 0, 0});
  s.setTiltSmoothing(true);
  // The settings object is not passed: the setters have already stored the values, and this call
  // reads them from there.
  applyStoredSettings(engine);
  EXPECT_EQ(engine.input.tilt.sensitivity(), 1.5f);
  EXPECT_EQ(engine.input.tilt.offset(), (math::Vec3{0.1f, 0, 0}));
  EXPECT_EQ(engine.input.tilt.cutoffHz(), TiltMapping::DefaultCutoffHz);

  // Smoothing reaches the mapping as a cutoff frequency: the default one when on, 0 when off.
  s.setTiltSmoothing(false);
  applySettings(s, engine);
  EXPECT_EQ(engine.input.tilt.cutoffHz(), 0);
}

TEST_F(Settings, CalibratingStoresTheCurrentAttitudeAsNeutral) {
  AudioSystem::install(engine, AudioMode::Silent);
  GameSettings s(store);
  tilt(0.3f);
  // A frame must pass after a tilt before the input holds it; calibrating earlier would take the
  // old attitude as neutral.
  frames(1);
  calibrateTilt(s, engine);
  frames(1);
  EXPECT_NEAR(engine.input.acceleration().x, 0, 1e-6f);
  EXPECT_NEAR(GameSettings(store).tiltCalibration().x, 0.3f, 1e-6f);
  // The stored neutral is subtracted from the reading: 0.5 - 0.3 leaves 0.2.
  tilt(0.5f);
  frames(1);
  EXPECT_NEAR(engine.input.acceleration().x, 0.2f, 1e-6f);
}

}  // namespace
