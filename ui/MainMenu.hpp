#pragma once
// The page menu of "Main Menu": the start screen, the game mode page, level selection and car
// selection, one shown at a time. It opens at level selection when a finished race sent the
// player back ("OpenMenu" = "LevelSelection"), at the start screen otherwise. The pages'
// interface buttons call the operations below; the quick race skips the choices and replays
// the last track and vehicle.

#include <cstdint>

#include "platform/core/Component.hpp"

class SceneObject;

// The main menu's pages.
enum class menu : int32_t { startscreen, gamemode, levelselection, carselection };

class MainMenu : public Script {
 public:
  SceneObject* StartScreen = nullptr;
  SceneObject* GameMode = nullptr;
  SceneObject* LevelSelection = nullptr;
  SceneObject* CarSelection = nullptr;  // The page carrying the CarSelection script.
  menu mn = menu::startscreen;          // The page shown.

  // Shows page `select` and hides the others; a value that names no page changes nothing.
  void Select_Menu(menu select);
  void OpenStartScreen() { Select_Menu(menu::startscreen); }
  void OpenGameMode() { Select_Menu(menu::gamemode); }
  void OpenLevelMode() { Select_Menu(menu::levelselection); }
  void OpenCarSelection() { Select_Menu(menu::carselection); }
  // Marks that a quick race was started and goes straight to the control choice.
  void QuickRace();
  // Opens the store page of the publisher's other games (the link is in content/links.json).
  void MoreGames();

  void startUpStep() override;
  // While a full-screen advertisement covers the pages, their buttons leave its keys alone.
  void frameStep() override;
};
