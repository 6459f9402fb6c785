/*
 * Draws the menu anew in every GUI pass: `subMenu` names the screen, and guiPass starts that
 * screen's routine. A routine draws and, without a press, ends at once. After a press it waits 0.1
 * s, puts the normal picture back and usually changes `subMenu`, so a later pass shows another
 * screen. Passes during the wait start routines of their own, which keep the old screen visible
 * with the pressed picture. Drawing therefore has to come before the first co_await, while the
 * pass is still running.
 */
#include "ui/Menu.hpp"

#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/loop/Application.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "ui/control_choice.hpp"
#include "ui/more_games.hpp"

static const bool registered = registerType<Menu>("Menu", [](TypeBuilder<Menu>& t) {
  t.field("title", &Menu::title)
      .field("titlex", &Menu::titlex)
      .field("titley", &Menu::titley)
      .field("titlew", &Menu::titlew)
      .field("titleh", &Menu::titleh);
  t.field("pistasFondoScreen", &Menu::pistasFondoScreen)
      .field("pistasFondox", &Menu::pistasFondox)
      .field("pistasFondoy", &Menu::pistasFondoy)
      .field("pistasFondow", &Menu::pistasFondow)
      .field("pistasFondoh", &Menu::pistasFondoh);
  t.field("tapScreen", &Menu::tapScreen)
      .field("tapx", &Menu::tapx)
      .field("tapy", &Menu::tapy)
      .field("tapw", &Menu::tapw)
      .field("taph", &Menu::taph);
  t.field("backButton", &Menu::backButton)
      .field("backx", &Menu::backx)
      .field("backy", &Menu::backy)
      .field("backw", &Menu::backw)
      .field("backh", &Menu::backh);
  t.field("career", &Menu::career)
      .field("quickRace", &Menu::quickRace)
      .field("moreGames", &Menu::moreGames);
  t.field("offset", &Menu::offset)
      .field("elementx", &Menu::elementx)
      .field("elementy", &Menu::elementy)
      .field("elementw", &Menu::elementw)
      .field("elementh", &Menu::elementh);
  t.field("creditsImage", &Menu::creditsImage)
      .field("creditsx", &Menu::creditsx)
      .field("creditsy", &Menu::creditsy)
      .field("creditsw", &Menu::creditsw)
      .field("creditsh", &Menu::creditsh);
  t.field("menu", &Menu::menu);
  t.staticField("subMenu", &Menu::subMenu);
  t.operation("QuickRace", &Menu::QuickRace).operation("openCredits", &Menu::openCredits);
});

namespace {
constexpr float PressedSeconds = 0.1f;  // How long a pressed picture shows before it acts.
}  // namespace

void Menu::startUpStep() {
  // `subMenu` is static and would otherwise carry the last screen over into a new Menu.
  subMenu = 1;
  menu = 1;
  // The time scale belongs to the engine, so a value left by an earlier scene is undone here.
  engine().time.timeScale = 1;
  // The pictures drawn by the buttons are fields of their own, apart from the lists, because a
  // press swaps them for a while.
  currentBack = pictureAt(backButton, 0);
  currentCareer = pictureAt(career, 0);
  currentQuickRace = pictureAt(quickRace, 0);
  currentMoreGames = pictureAt(moreGames, 0);

  const std::string where = sceneObject().path() + ": Menu";
  checkPicture(where, "title", title);
  checkPicture(where, "pistasFondoScreen", pistasFondoScreen);
  checkPicture(where, "tapScreen", tapScreen);
  checkPicture(where, "creditsImage", creditsImage);
  checkPictures(where, "backButton", backButton);
  checkPictures(where, "career", career);
  checkPictures(where, "quickRace", quickRace);
  checkPictures(where, "moreGames", moreGames);
}

void Menu::guiPass() {
  // The back button leads from 2 to 1, from 3, 5 and 6 to 2, and from 7 to 3.
  switch (subMenu) {
    case 1:
      startRoutine(FirstScreen());
      break;
    case 2:
      startRoutine(MainMenu());
      break;
    case 3:
      startRoutine(Career());
      break;
    case 4:
      // Not a routine: it asks for the load directly, with no wait.
      QuickRace();
      break;
    case 5:
      startRoutine(MoreGames());
      break;
    case 6:
      startRoutine(Credits());
      break;
    case 7:
      startRoutine(Cars());
      break;
    default:
      // An unknown number draws nothing in this pass and gives the first screen in the next.
      subMenu = 1;
      break;
  }
}

void Menu::QuickRace() {
  // Written before the load is asked for, so the control choice finds it set.
  engine().store().setInt(names::QuickRace, 1);
  // Without the control choice in the build list the main menu comes back, rather than an
  // empty screen asking for the same load in every pass.
  if (!loadControlChoice(engine(), sceneObject().path() + ": Menu")) subMenu = 2;
}

void Menu::openCredits() {
  subMenu = 6;
}

// Draws the button and tests it in one call. On a press `current`, a reference to the caller's
// field, takes entry 1, so the following passes show the pressed picture; the caller must put
// entry 0 back after its wait.
bool Menu::pressed(math::Rect rect, std::shared_ptr<Texture>& current,
                   const PictureList& pictures) {
  if (!Gui::pictureButton(rect, current)) return false;
  current = pictureAt(pictures, 1);
  return true;
}

Routine Menu::FirstScreen() {
  Gui::box(titleRect(), title);
  Gui::box(tapRect(), tapScreen);
  // A press anywhere counts, as the tap picture is only a box and not a button. `subMenu` stays 1
  // during the wait, so this screen is still drawn.
  if (engine().input.buttonPressed("Fire1")) {
    co_await waitSeconds(PressedSeconds);
    subMenu = 2;
  }
  // Without a press this is reached in the same pass, after one only when the wait is over.
  if (engine().input.keyPressed(Key::Escape)) Application::quit();
}

Routine Menu::MainMenu() {
  Gui::box(titleRect(), title);
  // The first button pressed wins; those after it are not drawn in this pass.
  if (pressed(elementRect(0), currentCareer, career)) {
    co_await waitSeconds(PressedSeconds);
    currentCareer = pictureAt(career, 0);
    subMenu = 3;
  } else if (pressed(elementRect(1), currentQuickRace, quickRace)) {
    co_await waitSeconds(PressedSeconds);
    currentQuickRace = pictureAt(quickRace, 0);
    subMenu = 4;
  } else if (pressed(elementRect(2), currentMoreGames, moreGames)) {
    co_await waitSeconds(PressedSeconds);
    currentMoreGames = pictureAt(moreGames, 0);
    // Opens the link and leaves `subMenu` at 2, so the player comes back to this screen.
    openMoreGames();
  } else if (pressed(backRect(), currentBack, backButton)) {
    co_await waitSeconds(PressedSeconds);
    currentBack = pictureAt(backButton, 0);
    subMenu = 1;
  }
}

Routine Menu::Career() {
  // Set before the box and the back button, so both are drawn at this depth.
  Gui::setDepth(CareerDepth);
  Gui::box(pistasFondoRect(), pistasFondoScreen);
  // Most passes end here, with the screen drawn and nothing pressed.
  if (!pressed(backRect(), currentBack, backButton)) co_return;
  co_await waitSeconds(PressedSeconds);
  currentBack = pictureAt(backButton, 0);
  subMenu = 2;
}

Routine Menu::MoreGames() {
  if (!pressed(backRect(), currentBack, backButton)) co_return;
  co_await waitSeconds(PressedSeconds);
  currentBack = pictureAt(backButton, 0);
  subMenu = 2;
}

Routine Menu::Credits() {
  Gui::box(creditsRect(), creditsImage);
  // The credits picture is drawn by now, so ending here still leaves it on the screen.
  if (!pressed(backRect(), currentBack, backButton)) co_return;
  co_await waitSeconds(PressedSeconds);
  currentBack = pictureAt(backButton, 0);
  subMenu = 2;
}

Routine Menu::Cars() {
  if (!pressed(backRect(), currentBack, backButton)) co_return;
  co_await waitSeconds(PressedSeconds);
  currentBack = pictureAt(backButton, 0);
  // Goes back to the career screen, not to the main menu as the other back buttons of inner
  // screens do.
  subMenu = 3;
}

void Menu::openMoreGames() {
  const std::string link = moreGamesLink(Application::isAndroid());
  if (!link.empty()) Application::openUrl(link);
}

// Like the other rectangles here, worked out from the fields at each call, so a changed factor
// counts from the next pass.
math::Rect Menu::titleRect() const {
  return Gui::gridRect(titlex, titley, titlew, titleh);
}

math::Rect Menu::tapRect() const {
  return Gui::gridRect(tapx, tapy, tapw, taph);
}

math::Rect Menu::backRect() const {
  return Gui::gridRect(backx, backy, backw, backh);
}

math::Rect Menu::elementRect(int i) const {
  math::Rect r = Gui::gridRect(elementx, elementy, elementw, elementh);
  // Each button sits `offset` eighths of the screen height below the one before. With offset 1.5
  // on a screen 800 high that is 150, so button 2 lies 300 below button 0.
  r.y += static_cast<float>(i) * offset * engine().screenSize().y * 0.125f;
  return r;
}

math::Rect Menu::pistasFondoRect() const {
  return Gui::gridRect(pistasFondox, pistasFondoy, pistasFondow, pistasFondoh);
}

math::Rect Menu::creditsRect() const {
  return Gui::gridRect(creditsx, creditsy, creditsw, creditsh);
}
