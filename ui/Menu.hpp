#pragma once
// The older, self-drawn menu: a title screen, a main menu (career, quick race, more games), the
// career screen, credits and a vehicle screen, one at a time as `subMenu` says. Every GUI pass
// starts the routine of the sub-menu shown; the routine draws its screen in that pass and, when
// one of its buttons was pressed, shows the pressed picture for 0.1 s and then acts. The track
// icons and the vehicle picker of the career screen are scripts of their own (Pistas, Carros)
// that content shows with the screen. Rectangles are grid factors (Gui::gridRect).

#include <cstdint>
#include <memory>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"
#include "ui/picture_buttons.hpp"

class Menu : public Script {
 public:
  // The sub-menu shown: 1 title, 2 main menu, 3 career, 4 quick race (leaves the scene),
  // 5 more games, 6 credits, 7 vehicles; any other value goes back to the title.
  static inline int32_t subMenu = 1;

  // GUI depth of the career screen: under the track icons (Pistas) drawn over it.
  static constexpr int CareerDepth = 100;

  // ---- Content: pictures and their grid factors ----
  std::shared_ptr<Texture> title;
  float titlex = 0, titley = 0, titlew = 0, titleh = 0;
  std::shared_ptr<Texture> pistasFondoScreen;  // Background of the career screen.
  float pistasFondox = 0, pistasFondoy = 0, pistasFondow = 0, pistasFondoh = 0;
  std::shared_ptr<Texture> tapScreen;  // Tap-to-start picture of the title screen.
  float tapx = 0, tapy = 0, tapw = 0, taph = 0;
  PictureList backButton;  // Entry 0 normal, entry 1 pressed, as for every button below.
  float backx = 0, backy = 0, backw = 0, backh = 0;
  PictureList career, quickRace, moreGames;  // The main menu's buttons.
  std::shared_ptr<Texture> currentBack, currentCareer, currentQuickRace, currentMoreGames;
  // Step down from one main-menu button to the next, in eighths of the screen height.
  float offset = 0;
  float elementx = 0, elementy = 0, elementw = 0, elementh = 0;  // The first main-menu button.
  std::shared_ptr<Texture> creditsImage;
  float creditsx = 0, creditsy = 0, creditsw = 0, creditsh = 0;
  int32_t menu = 1;  // Sub-menu to preview in an editor; the running game starts at 1.

  // Writes "QuickRace" = 1 and leaves for the control choice with the last track and vehicle.
  void QuickRace();
  // Shows the credits; content binds it to a button of its own on the main menu.
  void openCredits();

  // The sub-menu routines: each draws its screen and, after a press, waits 0.1 s and acts.
  Routine FirstScreen();
  Routine MainMenu();
  Routine Career();
  Routine MoreGames();
  Routine Credits();
  Routine Cars();

  void startUpStep() override;
  void guiPass() override;

  // Screen rectangles of the pictures and buttons; `i` counts the main-menu buttons from 0
  // (career, quick race, more games).
  math::Rect titleRect() const;
  math::Rect tapRect() const;
  math::Rect backRect() const;
  math::Rect elementRect(int i) const;
  math::Rect pistasFondoRect() const;
  math::Rect creditsRect() const;

 private:
  // Draws a picture button; on a press shows its pressed picture and returns true.
  static bool pressed(math::Rect rect, std::shared_ptr<Texture>& current,
                      const PictureList& pictures);
  // Opens the store page of the publisher's other games for the platform running.
  void openMoreGames();
};
