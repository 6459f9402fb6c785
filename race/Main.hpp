#pragma once
// The race manager, one per race scene on the object "_MainGame". At the start it publishes
// the race state that every other script reads (mode, laps, difficulty, input flags); every
// frame it refreshes the keyboard flags, keeps the throttle on and checks whether the race of
// its mode is over. At the end it opens the finish screen, unlocks the next tracks on a win,
// hands the player's vehicle to its computer driver and asks for one interstitial.

#include <cstdint>
#include <memory>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"

class AdsController;
class Finish;
class SceneObject;

// Game mode of a race scene; only Circuito, Survival and Tiempo ever end.
enum class GameType : int32_t {
  Circuito = 0,
  Survival = 1,
  Sprint = 2,
  Eliminacion = 3,
  Tiempo = 4,
  SprintTiempo = 5,
  Drift = 6,
  Velocidad = 7
};

class Main : public Script {
 public:
  // ---- Race state ----
  static inline float dificultadS = 0.65f;  // 1 - difficulty, read by the computer drivers.
  static inline GameType gamemode = GameType::Circuito;
  static inline int32_t lapsS = 3;
  static inline int32_t key_cur = 0;             // Steer right.
  static inline int32_t key_cuu = 0;             // Throttle; 1 after every race-manager step.
  static inline int32_t key_cul = 0;             // Steer left.
  static inline int32_t key_cud = 0;             // Brake.
  static inline int32_t key_x = 0;               // Turbo.
  static inline bool terminado = false;          // The race is over (survival acts on it).
  static inline int32_t enemigoseliminados = 0;  // Opponents taken down in survival.
  static inline bool motioncontrol = false;      // Tilt steering; kept across races.
  static inline bool turboS = true;
  static inline bool vidaS = false;

  // ---- Content ----
  GameType gametype = GameType::Circuito;
  float dificultad = 0.65f;
  int32_t Laps = 3;
  bool turbo = true;
  bool vida = false;
  bool oneTimeRun = false;
  math::Vec2 pos{20, 40};                // Gauge position, fractions of the screen size.
  math::Vec2 size{60, 20};               // Gauge size, percent of the screen size.
  math::Vec2 posXbordeSizeX{0.01f, 20};  // x: bar offset (fraction); y: border width (percent).
  std::shared_ptr<Texture> progressBarEmpty;
  std::shared_ptr<Texture> progressBarFull;
  std::shared_ptr<Texture> progressBarEmptyBorde;
  float progress = 0;  // Gauge value: the turbo reserve (or energy) / 100.

  // Entry points for on-screen buttons; the next race-manager step rewrites the flag.
  void k_cuu(int32_t boo) { key_cuu = boo; }
  void k_cur(int32_t boo) { key_cur = boo; }
  void k_cul(int32_t boo) { key_cul = boo; }
  void k_cud(int32_t boo) { key_cud = boo; }

  void circuitoModeStart();
  void tiempoModeStart();
  void SurvivalStart();
  void circuitoModeUpdate();
  void SurvivalUpdate();
  void tiempoModeUpdate();
  // Asks for this race's one interstitial; later calls do nothing.
  void ShowAd();

  void startUpStep() override;
  void frameStep() override;
  // Draws the turbo gauge (the energy gauge in survival).
  void guiPass() override;

 private:
  // The gauge's border, background and fill rectangles for a W x H pixel screen.
  struct GaugeRects {
    math::Rect border, empty, full;
  };
  GaugeRects gaugeRects(float W, float H) const;
  bool colourBlindHud_ = false;  // The player's colour-blind-safe HUD, read at the start.
  // The race's end, every frame from the first on which the mode's end condition holds. Until
  // the finish screen is open: `won` becomes the result, the screen opens and, with an
  // `unlockMessage`, a won track is unlocked. Then `over` is set, the vehicle goes to its
  // computer driver if `handOverVehicle`, and the race asks for its one interstitial.
  void endRace(bool won, const char* unlockMessage, bool& over, bool handOverVehicle = true);
  // Finds and enables the finish screen.
  void openFinish();
  // Adds the current track's bit to the won tracks and announces it, when it is new.
  void unlockTrack(const char* message);
  // Gives the player's vehicle to its computer driver at the player's last speed.
  void handOver();

  Finish* finish = nullptr;
  AdsController* showads = nullptr;
  bool showOneTime = false;
  SceneObject* finishGO = nullptr;
  float barDisplay = 20;
  bool tiempoterminado = false;
  bool finishMissingReported = false;
};
