/*
 * Drives the race clock in exact quarter-second frames and checks the text it shows, its counter
 * field and the static time left, TiempoS. A run goes through a delay, one frame that sets the
 * zero point, and then the count itself, so the tests step nine frames before they expect time to
 * move. The last test adds Main and Finish to follow an expired clock through to a lost race.
 */
#include "race/timer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/gui/UiCanvas.hpp"
#include "platform/gui/UiText.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "ui/Finish.hpp"

namespace {

struct FormatCase {
  float seconds;
  const char* shown;
};

// Shares its name with the function under test, which the test therefore calls as
// timer::FormatTime.
class FormatTime : public ::testing::TestWithParam<FormatCase> {};

// A clock on a HUD canvas writing into its own text, with a quarter-second frame so that every
// time below is exact.
struct Clock : GameTest {
  // 0.25 is a power of two, so sums of it carry no rounding error and the times can be compared
  // with EXPECT_EQ.
  static constexpr float Frame = 0.25f;
  SceneObject& hud = makeHud();
  UiText& shown = *hud.child(0)->getComponent<UiText>();
  timer& clock = hud.addComponent<timer>();

  // The mode is a parameter so that ClockShown can choose another one before any frame runs.
  explicit Clock(GameType mode = GameType::Tiempo) {
    Main::gamemode = mode;
    clock.showTime = &shown;
    clock.delay = 2;
    clock.tiempoLimite = 10;
  }
  SceneObject& makeHud() {
    SceneObject& h = engine.createObject("Hud");
    h.addComponent<UiCanvas>();
    engine.createObject("Clock", &h).addComponent<UiText>();
    return h;
  }
  void run(int n) { frames(n, Frame); }
};

}  // namespace

TEST_P(FormatTime, WritesMinutesSecondsAndMilliseconds) {
  EXPECT_EQ(timer::FormatTime(GetParam().seconds), GetParam().shown);
}

// Milliseconds are cut off, not rounded: 59.9995 stays 00:59:999 instead of becoming 01:00:000.
// Minutes do not roll over into hours: 6000.5 s is 100 minutes and half a second.
INSTANTIATE_TEST_SUITE_P(
    Clock, FormatTime,
    ::testing::Values(FormatCase{83.4567f, "01:23:456"}, FormatCase{0, "00:00:000"},
                      FormatCase{6000.5f, "100:00:500"}, FormatCase{59.9995f, "00:59:999"},
                      FormatCase{60, "01:00:000"}, FormatCase{150, "02:30:000"},
                      FormatCase{0.25f, "00:00:250"}));

TEST_F(Clock, WaitsOutTheDelayThenCountsDownAndRestsAtZeroWhileTheTimeLeftGoesNegative) {
  // Eight frames wait out the two seconds; the ninth, with the delay at exactly 0, still waits
  // and becomes the clock's zero.
  run(9);
  EXPECT_EQ(timer::TiempoS, 10);
  EXPECT_EQ(shown.text, "Time:  Left");  // Nothing between the affixes yet.

  run(1);
  EXPECT_EQ(shown.text, "Time: 00:09:750 Left");
  EXPECT_EQ(clock.counter, 9.75f);
  EXPECT_EQ(timer::TiempoS, 9.75f);

  // 38 frames take 9.5 s off the 9.75 s left.
  run(38);
  EXPECT_EQ(shown.text, "Time: 00:00:250 Left");
  EXPECT_EQ(timer::TiempoS, 0.25f);

  run(1);  // Time is up.
  EXPECT_EQ(shown.text, "Time: 00:00:000 Left");
  EXPECT_EQ(timer::TiempoS, 0);
  EXPECT_EQ(clock.counter, 0.25f);  // Left at its last running value.

  run(4);
  EXPECT_EQ(shown.text, "Time: 00:00:000 Left");
  EXPECT_EQ(timer::TiempoS, -1);
}

TEST_F(Clock, WithoutALimitCountsUpFromTheEndOfTheDelay) {
  clock.tiempoLimite = 0;
  run(9 + 6);
  EXPECT_EQ(shown.text, "Time: 00:01:500 Left");
  EXPECT_EQ(clock.counter, 1.5f);
  // With a limit of 0 the time left is 0 - 1.5, so it is negative from the first counted frame.
  EXPECT_EQ(timer::TiempoS, -1.5f);
}

TEST_F(Clock, StandsStillWhileTheGameIsPaused) {
  run(3);  // Paused during the delay: the delay waits too.
  engine.time.timeScale = 0;
  run(100);
  engine.time.timeScale = 1;
  // Three frames before the pause and six after it make up the nine of the delay; the hundred
  // paused ones count for nothing.
  run(6);
  EXPECT_EQ(timer::TiempoS, 10);
  run(1);
  EXPECT_EQ(timer::TiempoS, 9.75f);

  run(3);  // Paused while running.
  const std::string before = shown.text;
  engine.time.timeScale = 0;
  run(100);
  EXPECT_EQ(shown.text, before);
  EXPECT_EQ(timer::TiempoS, 9);
  engine.time.timeScale = 1;
  run(1);
  EXPECT_EQ(timer::TiempoS, 8.75f);
}

struct ShowCase {
  GameType mode;
  bool showAnyway;
  bool shown;
};

class ClockShown : public Clock, public ::testing::WithParamInterface<ShowCase> {
 public:
  // GetParam is static in GoogleTest, so it can be called here, before the WithParamInterface base
  // is constructed.
  ClockShown() : Clock(GetParam().mode) {}
  void TestBody() override {}
};

TEST_P(ClockShown, OnlyInTheTimeModesUnlessAskedTo) {
  clock.mostrarCuandoNoSeaModoDeTiempo = GetParam().showAnyway;
  shown.text = "as drawn";
  // Nine frames of waiting and three of counting: 10 - 0.75 = 9.25 s.
  run(12);
  EXPECT_EQ(shown.text, GetParam().shown ? "Time: 00:09:250 Left" : "as drawn");
}

INSTANTIATE_TEST_SUITE_P(Clock, ClockShown,
                         ::testing::Values(ShowCase{GameType::Tiempo, false, true},
                                           ShowCase{GameType::SprintTiempo, false, true},
                                           ShowCase{GameType::Circuito, false, false},
                                           ShowCase{GameType::Survival, false, false},
                                           ShowCase{GameType::Circuito, true, true}));

TEST_F(Clock, ATimeAttackWhoseClockRunsOutEndsAsLost) {
  Main& manager = engine.createObject("_MainGame").addComponent<Main>();
  manager.gametype = GameType::Tiempo;
  Finish& finish = engine.createObject("FinishScreen").addComponent<Finish>();
  finish.setEnabled(false);
  // Starts as won, so the false at the end must have been set by the race itself.
  Finish::win = true;

  run(9 + 39);  // The clock's last running frame: a quarter of a second left.
  EXPECT_FALSE(finish.enabled());
  // The first of these frames brings the clock to 0. The check below accepts 0 or less, so it does
  // not matter whether the clock runs on after that.
  run(2);
  EXPECT_LE(timer::TiempoS, 0);
  EXPECT_TRUE(finish.enabled());
  EXPECT_FALSE(Finish::win);
}
