// The settings that take effect outside the game scripts: the touch controls' size and the
// renderer's scale.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.hpp"
#include "platform/core/log.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"
#include "ui/GameSettings.hpp"

namespace {

// Applying settings reaches into the engine's modules, so the silent audio system is installed
// before a test body runs.
struct SettingEffects : GameTest {
  SavedStore& store = engine.store();
  SettingEffects() { AudioSystem::install(engine, AudioMode::Silent); }
};

}  // namespace

TEST_F(SettingEffects, TheControlSizeReachesTheTouchControls) {
  // With nothing stored the touch controls get the default size, 1.
  applyStoredSettings(engine);
  ASSERT_NE(engine.module<TouchControls>(), nullptr) << "installed at start-up";
  EXPECT_FLOAT_EQ(engine.module<TouchControls>()->controlSize(), 1);

  // The size is kept as text and written here past GameSettings, so the next call has to read the
  // store anew to arrive at 2.
  store.setString(names::ControlSizeKey, "2");
  applyStoredSettings(engine);
  EXPECT_FLOAT_EQ(engine.module<TouchControls>()->controlSize(), 2);

  GameSettings s(store);
  // This time the value travels in the settings object handed to applySettings.
  s.setControlSize(1.5f);
  applySettings(s, engine);
  EXPECT_FLOAT_EQ(engine.module<TouchControls>()->controlSize(), 1.5f);
}

TEST_F(SettingEffects, TheWindowsRendererReadsTheStoredRenderScaleQuietly) {
  std::vector<std::string> lines;
  // The sink writes into the local list, so the earlier sink must be back before the list goes out
  // of scope.
  const LogSink previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
  struct Case {
    const char* what;
    std::optional<int32_t> percent;
    std::optional<std::string> text;
    int32_t expected;
  };
  const Case cases[] = {
      // In this order: each case overwrites the one before.
      {"nothing stored", std::nullopt, std::nullopt, 100},
      {"half", 50, std::nullopt, 50},
      {"three quarters", 75, std::nullopt, 75},
      {"below the range", 20, std::nullopt, 100},
      {"a text", std::nullopt, "75", 100},
  };
  // An empty optional leaves the store alone. The last case thus replaces the number 20 with the
  // text "75", and the wrong type gives 100, not 75.
  for (const Case& c : cases) {
    if (c.percent) store.setInt(names::RenderScaleKey, *c.percent);
    if (c.text) store.setString(names::RenderScaleKey, *c.text);
    EXPECT_EQ(GameSettings::storedRenderScale(store), c.expected) << c.what;
  }
  setLogSink(previous);
  EXPECT_TRUE(lines.empty()) << "the start-up read has reported a damaged value already";
}
