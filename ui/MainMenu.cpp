/*
 * Keeps one of four page objects active. Start-up picks the first page from the saved store, and
 * the page buttons reach the same Select_Menu through the registered operations. Quick race and
 * more games leave the pages alone and go to another scene or a link.
 */
#include "ui/MainMenu.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/Assets.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/json_file.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/UiFocus.hpp"
#include "platform/loop/Application.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "ui/more_games.hpp"
#include "ui/picture_buttons.hpp"

static const bool registered = registerType<MainMenu>("MainMenu", [](TypeBuilder<MainMenu>& t) {
  // These numbers must stay equal to the values of the enum `menu`.
  registerEnumNames<menu>(
      {{"startscreen", 0}, {"gamemode", 1}, {"levelselection", 2}, {"carselection", 3}});
  t.field("StartScreen", &MainMenu::StartScreen)
      .field("GameMode", &MainMenu::GameMode)
      .field("LevelSelection", &MainMenu::LevelSelection)
      .field("CarSelection", &MainMenu::CarSelection)
      .field("mn", &MainMenu::mn);
  t.operation("Select_Menu", &MainMenu::Select_Menu)
      .operation("OpenStartScreen", &MainMenu::OpenStartScreen)
      .operation("OpenGameMode", &MainMenu::OpenGameMode)
      .operation("OpenLevelMode", &MainMenu::OpenLevelMode)
      .operation("OpenCarSelection", &MainMenu::OpenCarSelection)
      .operation("QuickRace", &MainMenu::QuickRace)
      .operation("MoreGames", &MainMenu::MoreGames);
});

void MainMenu::frameStep() {
  // Asked again in each frame, so the hold is renewed for as long as the cover lasts.
  if (screenCovered(engine())) UiFocus::of(engine()).holdKeys();
}

void MainMenu::startUpStep() {
  const std::string open = engine().store().getString(names::OpenMenu);
  // Any other stored text opens the start screen.
  Select_Menu(open == names::OpenMenuLevelSelection ? menu::levelselection : menu::startscreen);
}

void MainMenu::Select_Menu(menu select) {
  const int chosen = static_cast<int>(select);
  // Checked before any page is touched: a value such as 7 would match no index below and hide all
  // four pages.
  if (chosen < 0 || chosen > static_cast<int>(menu::carselection)) return;
  // In the order of the enum, since the page's value is used as the index. A page that is not set
  // is skipped.
  SceneObject* pages[] = {StartScreen, GameMode, LevelSelection, CarSelection};
  for (int i = 0; i < 4; ++i)
    if (pages[i]) pages[i]->setActive(i == chosen);
  mn = select;
}

void MainMenu::QuickRace() {
  // Stored before the load, so that the scene that follows can already read it.
  engine().store().setInt(names::QuickRace, 1);
  try {
    engine().loadScene(names::InstruccionesControles);
  } catch (const ContentError& e) {
    // A scene that cannot be loaded is logged and the menu stays open.
    logError(sceneObject().path() + ": MainMenu", e.what());
  }
}

void MainMenu::MoreGames() {
  // The link depends on the platform; an empty one opens nothing.
  const std::string link = moreGamesLink(Application::isAndroid());
  if (!link.empty()) Application::openUrl(link);
}
