/*
 * Checks the main menu's four pages, its quick race and its store link. The menu keeps the number
 * of the current page and makes that page the active one, starting from a stored text that can ask
 * for level selection. Pages have to be assigned before the menu's first frame, when it picks the
 * one to open. The quick race goes through the store and the scene loader, and the link through a
 * settings file and the application's URL opener.
 */
#include "ui/MainMenu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SceneLoader.hpp"
#include "platform/core/log.hpp"
#include "platform/loop/Application.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"
#include "tests/platform/content_dir.hpp"

namespace {

// A menu object and its four pages, all shown until the menu starts.
struct PageMenu : GameTest {
  // Declared before the menu component, which is added to it.
  SceneObject& holder = engine.createObject("Menu");
  MainMenu& mainMenu = holder.addComponent<MainMenu>();
  std::vector<SceneObject*> pages;

  PageMenu() {
    // The order matches the values of the menu enum, so an index into the list can be compared
    // with a page number.
    for (const char* name : {"StartScreen", "GameMode", "LevelSelection", "CarSelection"})
      pages.push_back(&engine.createObject(name));
    mainMenu.StartScreen = pages[0];
    mainMenu.GameMode = pages[1];
    mainMenu.LevelSelection = pages[2];
    mainMenu.CarSelection = pages[3];
  }
  // The number of the only page shown; -1 unless exactly one is.
  int shownPage() const {
    int shown = -1, count = 0;
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i]->activeFlag()) {
        shown = static_cast<int>(i);
        ++count;
      }
    return count == 1 ? shown : -1;
  }
};

}  // namespace

TEST_F(PageMenu, OpensAtLevelSelectionOnlyWhenAFinishedRaceAskedForIt) {
  struct Case {
    const char* stored;  // Null: the key is absent.
    menu opens;
  };
  // The stored text must match exactly: in small letters it opens the start screen. The absent key
  // comes first, as nothing removes it later.
  const Case cases[] = {{nullptr, menu::startscreen},
                        {"StartScreen", menu::startscreen},
                        {"LevelSelection", menu::levelselection},
                        {"levelselection", menu::startscreen},
                        {"", menu::startscreen}};
  frames(1);  // The fixture's menu starts and is put aside.
  // Two live menus would share the same pages and could both switch them.
  engine.destroyNow(holder);
  for (const Case& c : cases) {
    const std::string name = c.stored ? c.stored : "absent";
    if (c.stored) engine.store().setString(names::OpenMenu, c.stored);
    SceneObject& other = engine.createObject("Menu " + name);
    MainMenu& m = other.addComponent<MainMenu>();
    m.StartScreen = pages[0];
    m.GameMode = pages[1];
    m.LevelSelection = pages[2];
    m.CarSelection = pages[3];
    frames(1);
    EXPECT_EQ(m.mn, c.opens) << name;
    EXPECT_EQ(shownPage(), static_cast<int>(c.opens)) << name;
    engine.destroyNow(other);
  }
}

TEST_F(PageMenu, EachOpenOperationShowsItsPageAlone) {
  frames(1);
  // The start screen is last because the menu already opens there; in this order each call has to
  // change the page.
  const std::vector<std::pair<void (*)(MainMenu&), menu>> opens = {
      {[](MainMenu& m) { m.OpenCarSelection(); }, menu::carselection},
      {[](MainMenu& m) { m.OpenGameMode(); }, menu::gamemode},
      {[](MainMenu& m) { m.OpenLevelMode(); }, menu::levelselection},
      {[](MainMenu& m) { m.OpenStartScreen(); }, menu::startscreen}};
  for (auto [open, page] : opens) {
    open(mainMenu);
    EXPECT_EQ(mainMenu.mn, page);
    EXPECT_EQ(shownPage(), static_cast<int>(page));
  }
}

TEST_F(PageMenu, APageNumberOutsideTheFourChangesNothing) {
  frames(1);
  // Starting from page 1 tells "nothing changed" apart from a fall back to the start screen, page
  // 0.
  mainMenu.OpenGameMode();
  // -1 and 4 lie right beside the valid 0 to 3.
  for (int wrong : {-1, 4, 99}) {
    mainMenu.Select_Menu(static_cast<menu>(wrong));
    EXPECT_EQ(mainMenu.mn, menu::gamemode) << wrong;
    EXPECT_EQ(shownPage(), 1) << wrong;
  }
}

TEST_F(PageMenu, QuickRaceMarksTheQuickRaceAndLoadsTheControlChoice) {
  ContentDir content;
  content.write("scenes/controls.json", R"({"objects": [{"name": "Choice"}]})");
  // The loader finds scenes by name in this list, so the control choice needs an entry and a file
  // to read.
  engine.sceneLoader().setBuildList(
      {BuildEntry{0, names::InstruccionesControles, "scenes/controls.json", {}}});
  frames(1);
  mainMenu.QuickRace();
  // The mark is in the store before the next frame brings in the new scene, which can then read
  // it.
  EXPECT_EQ(engine.store().getInt(names::QuickRace, 0), 1);
  frames(1);
  ASSERT_NE(engine.activeScene(), nullptr);
  EXPECT_EQ(engine.activeScene()->name, names::InstruccionesControles);
}

TEST_F(PageMenu, MoreGamesHandsTheLinkOfTheSettingsFileToTheOpener) {
  ContentDir content;
  std::vector<std::string> opened, logged;
  Application::setUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
  content.write(
      "links.json",
      R"({"android": "market://search?q=pub:x", "other": "https://example.com/publisher"})");
  // The file is read at each call, so rewriting it in between is enough. The first call opens the
  // link, the second finds a number where a text is needed, and the third finds a text that is no
  // link; the last two log one line each and don't reach the opener.
  mainMenu.MoreGames();
  content.write("links.json", R"({"android": "market://search?q=pub:x", "other": 7})");
  mainMenu.MoreGames();
  content.write("links.json", R"({"android": "market://search?q=pub:x", "other": "; rm -rf ~"})");
  mainMenu.MoreGames();
  // Put back before the checks, as the sink writes into a local list.
  setLogSink(previous);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/publisher"});
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("links.json: field other: needs the store link"), std::string::npos)
      << logged[0];
  EXPECT_NE(logged[1].find("refused to open"), std::string::npos) << logged[1];
}
