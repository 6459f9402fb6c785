#pragma once
// What the older menu's tests share: the screen fixture's scenes and helpers, with a stand-in
// control choice "instruccionesControles" in the build list for the menus to go on to, a
// press of "Fire1", and pictures with a disabled entry.

#include <string>

#include "tests/ui/screen_fixture.hpp"

struct ClassicMenuTest : ScreenTest {
  ClassicMenuTest() {
    content.write("scenes/controls.json", R"({"objects": [{"name": "ControlChoice"}]})");
    engine.sceneLoader().setBuildList(
        {BuildEntry{0, "Start", "scenes/start.json", {}},
         BuildEntry{1, "Race", "scenes/race.json", {}},
         BuildEntry{2, names::MainMenu, "scenes/menu.json", {}},
         BuildEntry{3, names::InstruccionesControles, "scenes/controls.json", {}}});
  }
  // The same list without the control choice.
  void dropControlChoice() {
    engine.sceneLoader().setBuildList({BuildEntry{0, "Start", "scenes/start.json", {}},
                                       BuildEntry{1, "Race", "scenes/race.json", {}}});
  }

  // "Fire1" going down for one frame (Space, as a tap, a click or Return would).
  void fire() { tap(Key::Space); }

  // Normal, pressed and disabled pictures, told apart by colour.
  static PictureList arrowPictures() {
    PictureList p = pictures();
    p.push_back(Texture::solid(2, 2, {0.5f, 0.5f, 0.5f, 1}));
    return p;
  }
};
