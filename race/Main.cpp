/*
 * Runs one race from set-up to result and draws the turbo gauge. At start the race's settings are
 * copied into statics, which is how code such as Autopilot reads the game mode. Each frame first
 * tests whether the race is over by the rules of its mode, then publishes the held keys. The end
 * tests of circuit, survival and time races meet in endRace, which records the result, opens the
 * finish screen, saves the unlock and asks for the advertisement. The end tests keep firing once a
 * race is over, so the one-time steps carry their own guards.
 */
#include "race/Main.hpp"

#include "ads/AdsController.hpp"
#include "opponents/enemigo.hpp"
#include "opponents/item.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "race/timer.hpp"
#include "ui/Finish.hpp"
#include "ui/Pausa.hpp"
#include "ui/Popup.hpp"
#include "ui/hud_palette.hpp"
#include "ui/saved_keys.hpp"
#include "vehicle/carroprincipal.hpp"

// The initialiser of this static runs the registration during program start-up, with no call from
// elsewhere.
static const bool registered = registerType<Main>("Main", [](TypeBuilder<Main>& t) {
  registerEnumNames<GameType>({{"Circuito", 0},
                               {"Survival", 1},
                               {"Sprint", 2},
                               {"Eliminacion", 3},
                               {"Tiempo", 4},
                               {"SprintTiempo", 5},
                               {"Drift", 6},
                               {"Velocidad", 7}});
  t.field("gametype", &Main::gametype)
      .field("dificultad", &Main::dificultad)
      .within(0, 1)
      .field("Laps", &Main::Laps)
      .within(1, 99)
      .field("turbo", &Main::turbo)
      .field("vida", &Main::vida)
      .field("oneTimeRun", &Main::oneTimeRun)
      .field("pos", &Main::pos)
      .field("size", &Main::size)
      .field("posXbordeSizeX", &Main::posXbordeSizeX)
      .field("progressBarEmpty", &Main::progressBarEmpty)
      .field("progressBarFull", &Main::progressBarFull)
      .field("progressBarEmptyBorde", &Main::progressBarEmptyBorde)
      .field("progress", &Main::progress);
  t.staticField("dificultadS", &Main::dificultadS)
      .staticField("gamemode", &Main::gamemode)
      .staticField("lapsS", &Main::lapsS)
      .staticField("key_cur", &Main::key_cur)
      .staticField("key_cuu", &Main::key_cuu)
      .staticField("key_cul", &Main::key_cul)
      .staticField("key_cud", &Main::key_cud)
      .staticField("key_x", &Main::key_x)
      .staticField("terminado", &Main::terminado)
      .staticField("enemigoseliminados", &Main::enemigoseliminados)
      .staticField("motioncontrol", &Main::motioncontrol)
      .staticField("turboS", &Main::turboS)
      .staticField("vidaS", &Main::vidaS);
  t.operation("k_cuu", &Main::k_cuu)
      .operation("k_cur", &Main::k_cur)
      .operation("k_cul", &Main::k_cul)
      .operation("k_cud", &Main::k_cud);
});

namespace {

constexpr const char* LevelUnlockedMessage =
    "<size=18>Level Complete</size>\n<size=16><color=#999999>New Level Unlocked</color></size>";
constexpr const char* VehicleUnlockedMessage =
    "<size=18>Level Complete</size>\n<size=16><color=#999999>New vehicle unlocked</color></size>";

}  // namespace

void Main::startUpStep() {
  showads = AdsController::Instance();
  gamemode = gametype;
  // Statics keep their values from one race to the next. Left true, this would make SurvivalUpdate
  // end the new race on its first frame.
  terminado = false;
  lapsS = Laps;
  enemigoseliminados = 0;
  // Inverts the setting: a dificultad of 0.25 is published as 0.75, and the declared range of 0 to
  // 1 maps onto itself.
  dificultadS = 1 - dificultad;
  turboS = turbo;
  vidaS = vida;
  colourBlindHud_ = colourBlindHudChosen(engine());
  // The modes that fall to the default leave the turbo reserve as they find it.
  switch (gametype) {
    case GameType::Circuito:
      circuitoModeStart();
      break;
    case GameType::Survival:
      SurvivalStart();
      break;
    case GameType::Tiempo:
      tiempoModeStart();
      break;
    default:
      break;
  }
}

void Main::circuitoModeStart() {
  item::Turbo = 0;
}

void Main::tiempoModeStart() {
  item::Turbo = 0;
}

void Main::SurvivalStart() {
  item::Turbo = 100;
}

void Main::frameStep() {
  Input& input = engine().input;
  // Escape pauses a race that has its pause screen (which quits by way of the main menu);
  // without one it quits the game.
  if (input.keyPressed(Key::Escape) && !engine().findComponent<Pausa>()) engine().quit();

  switch (gametype) {
    case GameType::Tiempo:
      tiempoModeUpdate();
      break;
    case GameType::Survival:
      SurvivalUpdate();
      break;
    case GameType::Circuito:
      circuitoModeUpdate();
      break;
    default:
      break;
  }

  key_cuu = input.keyHeld(Key::Up) ? 1 : 0;
  key_cur = input.keyHeld(Key::Right) ? 1 : 0;
  key_cul = input.keyHeld(Key::Left) ? 1 : 0;
  key_cud = input.keyHeld(Key::Down) ? 1 : 0;
  key_x = input.keyHeld(Key::X) ? 1 : 0;
  // The throttle is always on: the player only steers, brakes and fires the turbo.
  key_cuu = 1;

  progress = item::Turbo / 100;
}

void Main::circuitoModeUpdate() {
  // The race ends once lap goes past Laps, not on reaching it: with Laps at 3 it runs on through
  // lap 3 and ends when lap becomes 4.
  if (carroprincipal::lap <= Laps) return;
  carroprincipal* player =
      carroprincipal::carro ? carroprincipal::carro->getComponent<carroprincipal>() : nullptr;
  // Only first place wins; a missing player vehicle or controller counts as a loss.
  endRace(player && player->posicion == 1, LevelUnlockedMessage, terminado);
}

void Main::SurvivalUpdate() {
  // The vehicles decide the result and set `terminado`; a lost race leaves the vehicle to the
  // player's controller, which holds it.
  if (!terminado) return;
  // Passing Finish::win as the result makes endRace write back the value already there, so the
  // vehicles' verdict stands.
  endRace(Finish::win, VehicleUnlockedMessage, terminado, Finish::win);
  if (Finish::win) carroprincipal::posicionshow = "1/1";
}

// The lap test comes first, so finishing on the very frame the time runs out is a win: the first
// endRace sets tiempoterminado, and the second then leaves the result alone.
void Main::tiempoModeUpdate() {
  if (carroprincipal::lap > Laps) endRace(true, LevelUnlockedMessage, tiempoterminado);
  if (timer::TiempoS > 0) return;
  endRace(false, nullptr, tiempoterminado);
}

// `over` is the caller's own end flag: terminado for circuit and survival, tiempoterminado for
// time races. The first block is skipped once the finish screen is found or tiempoterminado is
// set; what follows it runs on every call. The result must be stored before unlockTrack, which
// reads Finish::win.
void Main::endRace(bool won, const char* unlockMessage, bool& over, bool handOverVehicle) {
  if (!finish && !tiempoterminado) {
    Finish::win = won;
    openFinish();
    if (unlockMessage) unlockTrack(unlockMessage);
  }
  over = true;
  if (handOverVehicle) {
    carroprincipal::steering = 0;
    handOver();
  }
  ShowAd();
}

void Main::ShowAd() {
  if (showOneTime) return;
  // A race started on its own gets its advertising controller with the pause screen, a frame
  // after the race's start. Without any there is nothing to show, but the race still counts
  // its one request.
  if (!showads) showads = AdsController::Instance();
  if (showads) showads->ShowInterstitial();
  showOneTime = true;
}

// The pointer found here is also endRace's sign that the race was closed. Without a Finish script
// it stays null and a circuit race comes back here every frame, hence the flag that limits the
// warning to one.
void Main::openFinish() {
  finish = engine().findComponent<Finish>();
  if (finish) {
    finish->setEnabled(true);
  } else if (!finishMissingReported) {
    finishMissingReported = true;
    logWarning(sceneObject().path(),
               "Main: the race scene has no Finish script to open at the end");
  }
}

// Completa is a bit mask. With 5 stored and a track bit of 2, a win stores 7 and shows the popup;
// with a track bit of 4 the bit is already there and nothing happens. Losses are turned away here,
// since callers may pass a message whatever the result.
void Main::unlockTrack(const char* message) {
  SavedStore& store = engine().store();
  int32_t completa = store.getInt(names::Completa, names::CompletaDefault);
  int32_t track = readTrackBit(store);
  if ((completa & track) != 0 || !Finish::win) return;
  store.setInt(names::Completa, store.getInt(names::Completa, names::CompletaDefault) | track);
  Popup::ShowPopup(message, engine().assets.find<Texture>(names::AwardIcon), 3.5f, 0.35f, 0.35f);
}

// Swaps the controller on the player's vehicle: the player's is switched off before the enemigo on
// the same object is switched on, so the two are not enabled together. Copying the speed lets the
// vehicle carry on at its pace.
void Main::handOver() {
  SceneObject* carro = carroprincipal::carro;
  if (!carro) return;
  carroprincipal* player = carro->getComponent<carroprincipal>();
  enemigo* driver = carro->getComponent<enemigo>();
  if (player) player->setEnabled(false);
  if (driver) {
    driver->handedOver = true;
    driver->setEnabled(true);
    if (player) driver->speed = player->speed;
  }
}

// Positions are fractions of the screen, sizes are percentages of it. posXbordeSizeX packs two
// unrelated values: x shifts the bar from the border's left edge, y is the border's width. On an
// 800 wide screen a size.x of 20 gives a 160 wide bar, filled to 80 at a progress of 0.5.
Main::GaugeRects Main::gaugeRects(float W, float H) const {
  GaugeRects r;
  r.border = {pos.x * W, pos.y * H, posXbordeSizeX.y * W / 100, size.y * H / 100};
  r.empty = {(pos.x + posXbordeSizeX.x) * W, pos.y * H, size.x * W / 100, size.y * H / 100};
  r.full = r.empty;
  // Clamped so that a reserve outside its range can't draw the fill past the bar or with a
  // negative width.
  r.full.width = size.x * math::clamp01(progress) * W / 100;
  return r;
}

void Main::guiPass() {
  math::Rect screen = Gui::screenRect();
  GaugeRects r = gaugeRects(screen.width, screen.height);
  // Drawn from back to front: the fill has to come last to lie over the empty bar.
  Gui::drawTexture(r.border, progressBarEmptyBorde);
  Gui::drawTexture(r.empty, progressBarEmpty);
  if (colourBlindHud_)
    drawSafeGaugeFill(r.empty, r.full, progress, gametype == GameType::Survival);
  else
    Gui::drawTexture(r.full, progressBarFull);
}
