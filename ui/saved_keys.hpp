#pragma once
// The keys the game keeps in the saved store, with the value each read falls back to, and the
// names of the scenes it loads. Progress keys only grow ("completa", "UnlockCar" + i); the
// others hand the latest menu choice on to the scenes that follow.

#include <cmath>
#include <cstdint>
#include <string>

namespace saved_keys {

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

// The bit of track number n in "completa" and "Track": two to the power n.
inline int32_t trackBit(int n) {
  return static_cast<int32_t>(std::pow(2.0f, static_cast<float>(n)));
}

}  // namespace saved_keys

namespace scene_names {

inline constexpr const char* MainMenu = "Main Menu";
inline constexpr const char* InstruccionesControles = "instruccionesControles";
inline constexpr const char* Loading = "Loading";
// The pause overlay, added to every race scene by the race camera.
inline constexpr const char* Pause = "pause";

}  // namespace scene_names

// Track numbers as level buttons and track icons name them; value k is track k.
enum class Numeros : int32_t { _0, _1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12 };
