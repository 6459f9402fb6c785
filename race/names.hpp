#pragma once
// The game's own names, each written once: the tags, objects, scenes, saved-store keys and
// resources that scripts look up and that the content (scenes, prefabs, the build list, the
// saved progress) spells the same way. Renaming one here means renaming it in the content too.

#include <cmath>
#include <cstdint>
#include <string>

namespace names {

// Scene tags, as rays and capsule contacts report them.
inline constexpr const char* WallTag = "borde";        // The barriers along both sides.
inline constexpr const char* VehicleTag = "Vehiculo";  // Every racing vehicle, the player's too.
inline constexpr const char* RoadTag = "calle";        // The road and its kerbs.

// Objects the scripts find by name or path.
// The waypoint path's root; its children, in child order, are the waypoints "1" ... "N".
inline constexpr const char* WayPoints = "_WayPoints";
inline const std::string WayPointsPath = std::string("/") + WayPoints;
// The object that carries the race manager (Main) in every race scene.
inline constexpr const char* MainGame = "_MainGame";

// Scene names, as the build list gives them.
inline constexpr const char* MainMenu = "Main Menu";
inline constexpr const char* InstruccionesControles = "instruccionesControles";
inline constexpr const char* Loading = "Loading";
// The pause overlay, added to every race scene by the race camera.
inline constexpr const char* Pause = "pause";
// The older, self-drawn menu set (title, main menu, career, credits); no code loads it.
inline constexpr const char* ClassicMenu = "Classic Menu";

// Settings file of the links the menus open: the store pages of the publisher's other games,
// "android" on Android and "other" everywhere else.
inline constexpr const char* LinksFile = "links.json";
inline constexpr const char* MoreGamesAndroid = "android";
inline constexpr const char* MoreGamesOther = "other";

// Resources the scripts look up by name.
inline constexpr const char* AwardIcon = "award";        // Shown with "Level Complete".
inline constexpr const char* TakedownIcon = "Takedown";  // Shown when an opponent is taken down.

// Collision layers that scripts query. The vehicles' own layers keep the player's shadow ray
// off the cars; layer 15 is kept free of anything that should hold a car up.
inline constexpr int PlayerVehicleLayer = 8;  // The player's candidate vehicles.
inline constexpr int OpponentLayer = 9;       // The opponents.
inline constexpr int NoGroundLayer = 15;      // Never taken for ground.
inline constexpr int GroundLayer = 12;        // Drivable surfaces: the road and its kerbs.

// Material properties that scripts write and content materials must declare.
// Tint of the transparent and additive shaders; its alpha fades the chaser arrow and lights the
// tail lights.
inline constexpr const char* TintColor = "_TintColor";
// Extra colour of the lit and unlit shaders; the hue-cycling paint writes it.
inline constexpr const char* ExtraColor = "_color";
// Reflection cubemap of the "reflective" shader; the live reflections render into it.
inline constexpr const char* CubeProperty = "_Cube";
// Timer of the "scroll" shader; the texture moves by it.
inline constexpr const char* EnvTimer = "_EnvTimer";

// Saved-store keys, each with the value a read falls back to. Progress keys only grow
// ("completa", "UnlockCar" + i); the others hand the latest menu choice on to the scenes that
// follow.
// Bit mask of won tracks; track 0's bit stands for "no requirement", so it reads as set.
inline constexpr const char* Completa = "completa";
inline constexpr int32_t CompletaDefault = 1;
// Track bit (2^n) of the track chosen last.
inline constexpr const char* Track = "Track";
inline constexpr int32_t TrackDefault = 0;
// Track number n of the track chosen last; the loader opens race scene n - 1.
inline constexpr const char* TrackLog = "TrackLog";
inline constexpr int32_t TrackLogDefault = 1;
// Position of the vehicle chosen last.
inline constexpr const char* Car = "Car";
inline constexpr int32_t CarDefault = 0;
// 1 once a quick race has been started from a menu.
inline constexpr const char* QuickRace = "QuickRace";
inline constexpr int32_t QuickRaceDefault = 0;
// Page the main menu opens with: "LevelSelection" or anything else for the start screen.
inline constexpr const char* OpenMenu = "OpenMenu";
inline constexpr const char* OpenMenuStartScreen = "StartScreen";
inline constexpr const char* OpenMenuLevelSelection = "LevelSelection";
// 1 hides banners and interstitials (rewarded videos still play).
inline constexpr const char* NoAds = "NoAds";
inline constexpr int32_t NoAdsDefault = 0;
// "UnlockCar" followed by the vehicle's position in decimal; non-zero means unlocked.
inline std::string unlockCar(int position) {
  return "UnlockCar" + std::to_string(position);
}
inline constexpr int32_t UnlockCarDefault = 0;

// The player's settings (ui/GameSettings), each written when changed. Decimal values are texts
// ("0.75"); choices and switches are integers. Their defaults live with the settings model.
inline constexpr const char* MusicVolumeKey = "Settings.MusicVolume";      // 0..1.
inline constexpr const char* EffectsVolumeKey = "Settings.EffectsVolume";  // 0..1.
// 0 touch, 1 tilt, 2 keyboard or gamepad.
inline constexpr const char* SteeringKey = "Settings.Steering";
inline constexpr const char* TiltSensitivityKey = "Settings.TiltSensitivity";  // 0.5..2.
// Neutral attitude's offset from upright in g, "x y z", each -2..2.
inline constexpr const char* TiltCalibrationKey = "Settings.TiltCalibration";
inline constexpr const char* TiltSmoothingKey = "Settings.TiltSmoothing";    // 0 or 1.
inline constexpr const char* ControlSizeKey = "Settings.ControlSize";        // 1..2.
inline constexpr const char* RenderScaleKey = "Settings.RenderScale";        // 50..100 percent.
inline constexpr const char* ColourBlindHudKey = "Settings.ColourBlindHud";  // 0 or 1.

// The bit of track number n in "completa" and "Track": two to the power n.
inline int32_t trackBit(int n) {
  return static_cast<int32_t>(std::pow(2.0f, static_cast<float>(n)));
}

}  // namespace names

// Track numbers as level buttons and track icons name them; value k is track k.
enum class Numeros : int32_t { _0, _1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12 };
