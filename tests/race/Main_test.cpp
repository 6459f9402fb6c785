/*
 * Checks how Main starts a race, mirrors the keyboard, fills the turbo gauge and ends a race in
 * the modes that have an end. Most tests call begin(), which sets the mode and runs the frame in
 * which the race starts, then write the shared static state (lap count, ended flag, remaining
 * time, win flag) and step one more frame. The result is read from the finish screen, from which
 * of the two drivers is enabled, and from the saved unlock bits and the popup. The ended flag has
 * to be written after begin(), because starting a race clears it.
 */
#include "race/Main.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "ads/AdsController.hpp"
#include "opponents/enemigo.hpp"
#include "opponents/item.hpp"
#include "platform/ads_sdk/AdsModule.hpp"
#include "platform/ads_sdk/AdsSdk.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "race/timer.hpp"
#include "tests/game_fixture.hpp"
#include "ui/Finish.hpp"
#include "ui/Popup.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

// A race scene: the manager, a disabled finish screen, and the player's vehicle carrying its
// dormant computer driver.
struct RaceEnd : GameTest {
  Main& manager = engine.createObject("_MainGame").addComponent<Main>();
  Finish& finish = addFinish();
  SceneObject& car = engine.createObject("Player");
  CharacterCapsule& capsule = car.addComponent<CharacterCapsule>();
  carroprincipal& player = car.addComponent<carroprincipal>();
  // addDriver() uses car, and members initialize in declaration order, so this must stay below
  // car.
  enemigo& driver = addDriver();

  Finish& addFinish() {
    Finish& f = engine.createObject("FinishScreen").addComponent<Finish>();
    // Starts disabled so that enabled() later shows that the race end opened it.
    f.setEnabled(false);
    return f;
  }
  enemigo& addDriver() {
    enemigo& d = car.addComponent<enemigo>();
    d.setEnabled(false);
    return d;
  }
  // Mode and laps must be set before the first frame, which copies them into static state. With
  // the default of 3 laps, a lap counter of 4 ends the race.
  void begin(GameType mode, int laps = 3) {
    manager.gametype = mode;
    manager.Laps = laps;
    frames(1);
  }
  // Both halves matter: exactly one of the two may drive the vehicle.
  bool handedOver() const { return !player.enabled() && driver.enabled(); }
  SavedStore& store() { return engine.store(); }
};

}  // namespace

TEST_F(RaceEnd, CircuitEndsWhenTheLapCounterFirstExceedsTheLapsAndAWinUnlocks) {
  store().setInt(names::Track, 4);
  begin(GameType::Circuito);
  // Lap 3 of 3 is still being driven, so nothing ends yet; the counter has to reach 4.
  carroprincipal::lap = 3;
  frames(1);
  EXPECT_FALSE(finish.enabled());
  EXPECT_FALSE(Main::terminado);

  // Nonzero speed and steering make the copy to the driver and the reset of the steering visible.
  player.speed = 123;
  carroprincipal::steering = 1.5f;
  carroprincipal::lap = 4;
  frames(1);
  EXPECT_TRUE(finish.enabled());
  EXPECT_TRUE(Finish::win);
  EXPECT_TRUE(Main::terminado);
  EXPECT_EQ(carroprincipal::steering, 0);
  EXPECT_TRUE(handedOver());
  // The speed is still exactly 123 on the ending frame; the coasting step only shows from the next
  // frame on.
  EXPECT_EQ(driver.speed, 123);
  // "completa" was absent: its default 1 OR the track bit 4.
  EXPECT_EQ(store().getInt(names::Completa, -1), 5);
  EXPECT_TRUE(Popup::show);
  EXPECT_EQ(Popup::mensaje,
            "<size=18>Level Complete</size>\n<size=16><color=#999999>New Level Unlocked</color>"
            "</size>");

  // Every later frame hands the vehicle over again at the player's frozen speed, and the
  // driver's own step goes on from there (still in the start hold here: it coasts by one
  // frame's share towards a stop).
  driver.speed = 500;
  frames(1);
  // 123 * 59/60 is about 120.95. Had the 500 been kept, the same share would leave about 491.7.
  EXPECT_FLOAT_EQ(driver.speed, 123 * (1 - 1.0f / 60));
  EXPECT_TRUE(handedOver());
}

TEST_F(RaceEnd, CircuitInSecondPlaceOpensTheFinishScreenWithoutUnlocking) {
  store().setInt(names::Track, 4);
  begin(GameType::Circuito);
  // Second place is enough to lose, yet the finish screen and the handover come just as for a win.
  player.posicion = 2;
  carroprincipal::lap = 4;
  frames(1);
  EXPECT_TRUE(finish.enabled());
  EXPECT_FALSE(Finish::win);
  EXPECT_TRUE(handedOver());
  // Asks for the key itself, since a default value read back could not tell "never written" from
  // "written".
  EXPECT_FALSE(store().hasKey(names::Completa));
  EXPECT_FALSE(Popup::show);
}

TEST_F(RaceEnd, AWinOnATrackAlreadyWonWritesNothing) {
  // 5 already contains track bit 4, and 5 | 4 is 5 again. The stored value would look the same
  // either way, so the hidden popup is what shows that the unlock was skipped.
  store().setInt(names::Completa, 5);
  store().setInt(names::Track, 4);
  begin(GameType::Circuito);
  carroprincipal::lap = 4;
  frames(1);
  EXPECT_TRUE(Finish::win);
  EXPECT_EQ(store().getInt(names::Completa, -1), 5);
  EXPECT_FALSE(Popup::show);
}

TEST_F(RaceEnd, SurvivalWonHandsOverShowsOneOfOneAndAnnouncesAVehicle) {
  store().setInt(names::Track, 8);
  begin(GameType::Survival);
  EXPECT_EQ(item::Turbo, 100);
  frames(5);
  EXPECT_FALSE(finish.enabled());

  // Survival takes its end and its result from these two flags rather than from laps, so the test
  // sets both before the frame.
  Main::terminado = true;
  Finish::win = true;
  frames(1);
  EXPECT_TRUE(finish.enabled());
  EXPECT_TRUE(handedOver());
  EXPECT_EQ(carroprincipal::posicionshow, "1/1");
  // The default 1 OR the track bit 8.
  EXPECT_EQ(store().getInt(names::Completa, -1), 9);
  EXPECT_EQ(Popup::mensaje,
            "<size=18>Level Complete</size>\n<size=16><color=#999999>New vehicle unlocked</color>"
            "</size>");
}

TEST_F(RaceEnd, SurvivalLostKeepsThePlayerInControlAndUnlocksNothing) {
  store().setInt(names::Track, 8);
  begin(GameType::Survival);
  Main::terminado = true;
  Finish::win = false;
  frames(3);
  EXPECT_TRUE(finish.enabled());
  // Unlike a lost circuit or time race, a lost survival race leaves the player's own component
  // enabled.
  EXPECT_FALSE(handedOver());
  EXPECT_TRUE(player.enabled());
  EXPECT_FALSE(store().hasKey(names::Completa));
}

TEST_F(RaceEnd, TimeRaceRunOutIsLostAndALaterLapDoesNotChangeIt) {
  store().setInt(names::Track, 4);
  begin(GameType::Tiempo);
  EXPECT_EQ(item::Turbo, 0);
  timer::TiempoS = 0.5f;
  frames(1);
  EXPECT_FALSE(finish.enabled());

  timer::TiempoS = 0;
  frames(1);
  EXPECT_TRUE(finish.enabled());
  EXPECT_FALSE(Finish::win);
  EXPECT_TRUE(handedOver());
  EXPECT_FALSE(Main::terminado);  // A time race never sets it.

  // Lap 4 of 3 would win a race still running, but the first result stands once time has run out.
  carroprincipal::lap = 4;
  frames(1);
  EXPECT_FALSE(Finish::win);
  EXPECT_FALSE(store().hasKey(names::Completa));
}

TEST_F(RaceEnd, TimeRaceLapsDoneInTimeIsAWin) {
  store().setInt(names::Track, 2);
  begin(GameType::Tiempo, 2);
  timer::TiempoS = 30;
  carroprincipal::lap = 3;
  frames(1);
  EXPECT_TRUE(finish.enabled());
  EXPECT_TRUE(Finish::win);
  EXPECT_TRUE(handedOver());
  // The default 1 OR the track bit 2.
  EXPECT_EQ(store().getInt(names::Completa, -1), 3);
}

TEST_F(RaceEnd, TimeRaceLapsDoneOnTheFrameTheTimeRunsOutIsAWin) {
  begin(GameType::Tiempo, 2);
  // Both endings are due on the same frame, and the finished laps take precedence over the spent
  // time.
  timer::TiempoS = 0;
  carroprincipal::lap = 3;
  frames(1);
  EXPECT_TRUE(finish.enabled());
  EXPECT_TRUE(Finish::win);
  EXPECT_TRUE(handedOver());
}

// TEST_P derives its own class and overrides TestBody there; the empty body only makes this class
// concrete.
class ModesWithoutAnEnd : public RaceEnd, public ::testing::WithParamInterface<GameType> {
  void TestBody() override {}
};

TEST_P(ModesWithoutAnEnd, NeverEndAndNeverUnlock) {
  store().setInt(names::Track, 4);
  // Set before the start, and neither the 100 of survival nor the 0 of a time race, so a refill or
  // a reset would show.
  item::Turbo = 42;
  begin(GetParam());
  EXPECT_EQ(item::Turbo, 42);
  // Together these are the triggers of all three modes that end: laps, the ended flag and the
  // time.
  carroprincipal::lap = 10;
  Main::terminado = true;
  Finish::win = true;
  timer::TiempoS = 0;
  frames(3);
  EXPECT_FALSE(finish.enabled());
  EXPECT_TRUE(player.enabled());
  EXPECT_FALSE(store().hasKey(names::Completa));
  EXPECT_EQ(Main::gamemode, GetParam());
}

INSTANTIATE_TEST_SUITE_P(RaceEnd, ModesWithoutAnEnd,
                         ::testing::Values(GameType::Sprint, GameType::Eliminacion,
                                           GameType::SprintTiempo, GameType::Drift,
                                           GameType::Velocidad));

TEST_F(RaceEnd, StartPublishesTheRaceState) {
  // The published difficulty is the complement: 1 - 0.65 = 0.35.
  manager.dificultad = 0.65f;
  manager.Laps = 5;
  manager.turbo = false;
  manager.vida = true;
  // Leftovers of an earlier race, which the start must clear.
  Main::terminado = true;
  Main::enemigoseliminados = 3;
  Main::motioncontrol = true;
  frames(1);
  EXPECT_FLOAT_EQ(Main::dificultadS, 0.35f);
  EXPECT_EQ(Main::lapsS, 5);
  EXPECT_FALSE(Main::turboS);
  EXPECT_TRUE(Main::vidaS);
  EXPECT_FALSE(Main::terminado);
  EXPECT_EQ(Main::enemigoseliminados, 0);
  EXPECT_TRUE(Main::motioncontrol);  // The control choice outlives races.
}

TEST_F(RaceEnd, KeyboardFlagsFollowTheKeysButTheThrottleStaysOn) {
  begin(GameType::Circuito);
  hold({Key::Right, Key::Down, Key::X});
  frames(1);
  EXPECT_EQ(Main::key_cur, 1);
  EXPECT_EQ(Main::key_cul, 0);
  EXPECT_EQ(Main::key_cud, 1);
  EXPECT_EQ(Main::key_x, 1);
  EXPECT_EQ(Main::key_cuu, 1);

  // An on-screen button bound to k_cuu(0) lasts only until the next step.
  TypeRegistry::instance().find("Main")->operation("k_cuu")->invoke(manager, 0);
  EXPECT_EQ(Main::key_cuu, 0);
  hold({});
  frames(1);
  EXPECT_EQ(Main::key_cuu, 1);
  EXPECT_EQ(Main::key_cur, 0);
}

TEST_F(RaceEnd, WithoutAPauseScreenEscapeQuits) {
  begin(GameType::Circuito);
  EXPECT_FALSE(engine.quitRequested());
  // Escape is scripted from frameCount + 1, and the quit request is expected after the second step
  // from here, not the first.
  engine.input.setSource(std::make_unique<ScriptedInput>(std::vector<ScriptedInput::Span>{
      {engine.time.frameCount + 1, 100, {Key::Escape}, std::nullopt}}));
  frames(1);
  EXPECT_FALSE(engine.quitRequested());
  frames(1);
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(RaceEnd, GaugeFillGrowsFromTheLeftAndStopsAtFull) {
  // Positions are fractions of the screen and sizes are percentages. On 1280 x 720, x is 0.1 *
  // 1280 = 128, y is 0.8 * 720 = 576, the bar is 60% of 1280 = 768 wide and 5% of 720 = 36 high.
  // The border piece is 2% = 25.6 wide, and the bar starts where it ends, at 153.6.
  manager.pos = {0.1f, 0.8f};
  manager.size = {60, 5};
  manager.posXbordeSizeX = {0.02f, 2};
  // Blank textures are enough, but they must be three separate objects, because the quads are told
  // apart by texture pointer.
  manager.progressBarEmptyBorde = std::make_shared<Texture>();
  manager.progressBarEmpty = std::make_shared<Texture>();
  manager.progressBarFull = std::make_shared<Texture>();
  engine.setScreenSize({1280, 720});
  begin(GameType::Circuito);
  // Where `t` was drawn this frame; an empty rectangle when it was not.
  auto drawn = [&](const std::shared_ptr<Texture>& t) {
    for (const Quad2D& q : engine.overlay().quads())
      if (q.texture == t) return q.rect;
    return math::Rect{};
  };
  struct Case {
    float turbo, fillWidth;
  };
  // Half of 768 is 384. Only the drawn width is clamped, to 768 and 0; progress itself goes to 1.2
  // and -0.1.
  for (Case c : {Case{50, 384}, Case{120, 768}, Case{-10, 0}}) {
    item::Turbo = c.turbo;
    frames(1);
    EXPECT_FLOAT_EQ(manager.progress, c.turbo / 100);
    EXPECT_EQ(drawn(manager.progressBarEmptyBorde), (math::Rect{128, 576, 25.6f, 36}));
    EXPECT_EQ(drawn(manager.progressBarEmpty), (math::Rect{153.6f, 576, 768, 36}));
    math::Rect fill = drawn(manager.progressBarFull);
    EXPECT_FLOAT_EQ(fill.width, c.fillWidth) << c.turbo;
    // With no fill, only the width is compared, so it does not matter whether an empty quad was
    // drawn or none.
    if (c.fillWidth > 0) {
      EXPECT_EQ(fill, (math::Rect{153.6f, 576, c.fillWidth, 36}));
    }
  }
}

namespace {

// The ending is a function so that it can run after begin(), once the start has reset the race
// state.
struct Ending {
  GameType mode;
  std::function<void()> end;
};

class OneInterstitialPerRace : public RaceEnd, public ::testing::WithParamInterface<Ending> {
  void TestBody() override {}
};

}  // namespace

TEST_P(OneInterstitialPerRace, IsRequestedOnTheFirstEndedFrameAndNeverAgain) {
  AdsSettings settings;
  // At 60 frames a second, 0.1 seconds is 6 frames, so the 20 frames below leave ample time to
  // load.
  settings.loadSeconds = 0.1;
  settings.failRate = 0;
  AdsSdk& sdk =
      static_cast<AdsModule&>(engine.addModule(std::make_unique<AdsModule>(engine, settings)))
          .sdk();
  AdsController& ads = engine.createObject("Ads").addComponent<AdsController>();
  begin(GetParam().mode);
  frames(20);
  InterstitialAd* loaded = ads.interstitialAd();
  ASSERT_TRUE(loaded->isLoaded());

  GetParam().end();
  frames(1);
  EXPECT_TRUE(finish.enabled());
  EXPECT_EQ(sdk.fullScreenFormat(), AdFormat::Interstitial);
  // Showing the ad makes the controller move on to another ad object, so a changed pointer marks a
  // request.
  InterstitialAd* next = ads.interstitialAd();
  EXPECT_NE(next, loaded);
  // Two seconds of an ended race, far longer than a load takes; another request would have changed
  // the pointer again.
  frames(120);
  EXPECT_EQ(ads.interstitialAd(), next);
}

// One ending for each mode that has one: a finished circuit, a lost survival race and a time race
// that ran out.
INSTANTIATE_TEST_SUITE_P(RaceEnd, OneInterstitialPerRace,
                         ::testing::Values(Ending{GameType::Circuito,
                                                  [] { carroprincipal::lap = 4; }},
                                           Ending{GameType::Survival,
                                                  [] {
                                                    Main::terminado = true;
                                                    Finish::win = false;
                                                  }},
                                           Ending{GameType::Tiempo, [] { timer::TiempoS = 0; }}));

TEST_F(RaceEnd, AnAdvertisingControllerThatCameAfterTheStartStillShowsTheRacesInterstitial) {
  // A race started on its own gets its controller with the pause scene, a frame late.
  begin(GameType::Circuito);
  AdsSettings settings;
  settings.loadSeconds = 0.1;
  settings.failRate = 0;
  AdsSdk& sdk =
      static_cast<AdsModule&>(engine.addModule(std::make_unique<AdsModule>(engine, settings)))
          .sdk();
  // Created after begin(), so the manager cannot depend on having found a controller when the race
  // started.
  AdsController& ads = engine.createObject("Ads").addComponent<AdsController>();
  frames(20);
  ASSERT_TRUE(ads.interstitialAd()->isLoaded());
  carroprincipal::lap = 4;
  frames(1);
  EXPECT_EQ(sdk.fullScreenFormat(), AdFormat::Interstitial);
}
