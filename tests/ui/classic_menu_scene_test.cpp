// The game's own "Classic Menu" scene, played through as a player would: the title, the main
// menu, the career screen with its track icons and vehicle picker, and the credits.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/core/SceneLoader.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/UiButton.hpp"
#include "platform/gui/UiCanvas.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"
#include "ui/Carros.hpp"
#include "ui/Menu.hpp"
#include "ui/Pistas.hpp"
#include "ui/carroseleccion.hpp"

namespace {

struct ClassicMenuScene : GameTest {
  std::vector<std::string> logged;
  LogSink previousSink;

  ClassicMenuScene() {
    // Whether this machine has a sound device is no concern of the menu's.
    previousSink = setLogSink([this](const std::string& line) {
      if (line.rfind("warning: audio:", 0) != 0) logged.push_back(line);
    });
    engine.setScreenSize({1280, 720});
    engine.sceneLoader().loadBuildList(Assets::contentRoot() / "build.json");
    // The game's build list, with a stand-in control choice for the menu to go on to while the
    // list has none of its own.
    std::vector<BuildEntry> list = engine.sceneLoader().buildList();
    bool hasControlChoice = false;
    for (const BuildEntry& e : list) hasControlChoice |= e.name == names::InstruccionesControles;
    if (!hasControlChoice) {
      const std::filesystem::path standIn = dir.path / "controls.json";
      std::ofstream(standIn) << R"({"objects": [{"name": "ControlChoice"}]})";
      list.push_back(BuildEntry{
          static_cast<int>(list.size()), names::InstruccionesControles, standIn.string(), {}});
      engine.sceneLoader().setBuildList(list);
    }
    engine.loadScene(names::ClassicMenu);
    engine.flushSceneLoads();
    frames(1);
  }
  ~ClassicMenuScene() override { setLogSink(previousSink); }

  Menu& menu() { return *engine.findComponent<Menu>(); }
  void press(math::Rect r) {
    math::Vec2 p{r.x + r.width / 2, r.y + r.height / 2};
    engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, p, 0, false});
    engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseUp, p, 0, false});
    frames(1);
  }
  void fire() {
    engine.input.setSource(std::make_unique<ScriptedInput>(std::vector<ScriptedInput::Span>{
        {engine.time.frameCount, engine.time.frameCount, {Key::Space}, std::nullopt}}));
    frames(1);
  }
  // Title, then the main menu, then the career screen.
  void openCareer() {
    fire();
    frames(8);
    ASSERT_EQ(Menu::subMenu, 2);
    press(menu().elementRect(0));
    frames(8);
    ASSERT_EQ(Menu::subMenu, 3);
  }
};

}  // namespace

TEST_F(ClassicMenuScene, LoadsWithoutAComplaint) {
  frames(30);
  EXPECT_TRUE(logged.empty()) << logged.front();
  EXPECT_EQ(Menu::subMenu, 1);
  EXPECT_EQ(engine.findComponent<Carros>(), nullptr);  // The career screen waits hidden.
  EXPECT_TRUE(engine.findComponents<Pistas>().empty());
}

TEST_F(ClassicMenuScene, TheCareerScreenShowsTheThreeTracksAndThePickerWithOneOfTheSixCars) {
  openCareer();
  std::set<int> tracks;
  for (Pistas* p : engine.findComponents<Pistas>()) tracks.insert(static_cast<int>(p->thisTrack));
  EXPECT_EQ(tracks, (std::set<int>{1, 2, 3}));
  Carros* picker = engine.findComponent<Carros>();
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(picker->cars.size(), 6u);
  int shown = 0;
  for (size_t i = 0; i < picker->cars.size(); ++i) {
    // The position the picker stores as "Car" picks the same vehicle in the race.
    carroseleccion* race = picker->cars[i]->getComponent<carroseleccion>();
    ASSERT_NE(race, nullptr) << i;
    EXPECT_EQ(race->carronumero, static_cast<int>(i));
    EXPECT_FALSE(race->enabled()) << i;  // The menu only shows the car.
    shown += picker->cars[i]->activeInTree() ? 1 : 0;
  }
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(logged.empty()) << logged.front();

  press(menu().backRect());
  frames(8);
  EXPECT_EQ(Menu::subMenu, 2);
  EXPECT_EQ(engine.findComponent<Carros>(), nullptr);
}

TEST_F(ClassicMenuScene, AnIconChoosesItsTrackAndStartLeavesForTheControlChoice) {
  openCareer();
  Pistas* third = nullptr;
  for (Pistas* p : engine.findComponents<Pistas>())
    if (p->thisTrack == Numeros::_3) third = p;
  ASSERT_NE(third, nullptr);
  press(third->iconRect());
  frames(13);
  EXPECT_EQ(engine.store().getInt(names::Track, 0), 8);
  EXPECT_EQ(engine.store().getInt(names::TrackLog, 0), 3);

  Carros& picker = *engine.findComponent<Carros>();
  press(picker.rightRect());
  frames(3);
  press(picker.startRect());
  frames(3);
  EXPECT_EQ(engine.store().getInt(names::Car, -1), 1);
  EXPECT_EQ(engine.activeScene()->name, names::InstruccionesControles);
  EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(ClassicMenuScene, TheCreditsButtonOfTheMainMenuOpensTheCredits) {
  fire();
  frames(8);
  UiButton* credits = engine.findComponent<UiButton>();
  ASSERT_NE(credits, nullptr);
  press(UiCanvas::rectOf(credits->sceneObject()));
  EXPECT_EQ(Menu::subMenu, 6);
  frames(1);
  EXPECT_EQ(engine.findComponent<UiButton>(), nullptr);  // Only on the main menu.
}
