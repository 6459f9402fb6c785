/*
 * Runs the older menu frame by frame and checks what it draws, where its buttons lead and what it
 * reports. A static sub-menu number selects the screen, so the tests can jump to a screen by
 * writing it and running one frame. A press first swaps in the pressed picture, and its action
 * follows a tenth of a second later; the tests therefore look just before and just after that
 * wait. Links are caught by a URL opener that records them instead of opening them.
 */
#include "ui/Menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/Gui.hpp"
#include "platform/loop/Application.hpp"
#include "tests/ui/classic_menu_fixture.hpp"

namespace {

// The older menu laid out as content/scenes/classic_menu.json lays it out, on a 1280 x 720
// screen.
struct OlderMenu : ClassicMenuTest {
  // Set in the constructor, once the opener is in place.
  Menu* menu = nullptr;
  std::vector<std::string> opened;

  OlderMenu() {
    Application::setUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    menu = &engine.createObject("Menu").addComponent<Menu>();
    Menu& m = *menu;
    m.title = Texture::solid(2, 2, {1, 0, 0, 1});
    m.titlex = 2.5f, m.titley = 0.3f, m.titlew = 4, m.titleh = 3.5556f;
    m.pistasFondoScreen = Texture::solid(2, 2, {0, 1, 0, 1});
    m.pistasFondox = 0.9f, m.pistasFondoy = 0.25f, m.pistasFondow = 6.5f, m.pistasFondoh = 3.2f;
    m.tapScreen = Texture::solid(2, 2, {0, 0, 1, 1});
    m.tapx = 3.5f, m.tapy = 6.8f, m.tapw = 2.4f, m.taph = 1.0667f;
    m.creditsImage = Texture::solid(2, 2, {1, 1, 0, 1});
    m.creditsx = 1.4f, m.creditsy = 1.1f, m.creditsw = 5.8f, m.creditsh = 5.1556f;
    m.backButton = pictures();
    m.backx = 0.15f, m.backy = 0.2f, m.backw = 0.5f, m.backh = 0.8889f;
    m.career = pictures();
    m.quickRace = pictures();
    m.moreGames = pictures();
    m.offset = 1.2f;
    m.elementx = 3.5f, m.elementy = 5, m.elementw = 2.4f, m.elementh = 1.0667f;
    // The menu starts in this frame, so its pictures must be set by now; it checks them and picks
    // the normal ones at start.
    frames(1);
  }
  // Shows sub-menu `n` for one frame.
  void show(int n) {
    // The number is static and so shared by every menu alive; a value set here holds until a menu
    // or a test changes it.
    Menu::subMenu = n;
    frames(1);
  }
  // Drawn in the last frame, as a box or a button.
  bool shows(const std::shared_ptr<Texture>& t) { return drawn(t).width > 0; }
};

// Frames in 0.1 s at 60 frames a second, less one: the press has not acted yet.
constexpr int JustBeforeTheWait = 5;

}  // namespace

TEST_F(OlderMenu, StartsAtTheTitleWithTheNormalPicturesAndTheClockRunning) {
  // Stands for what an earlier scene may leave behind: another sub-menu and a stopped clock. A
  // menu must reset both when it starts.
  Menu::subMenu = 5;
  engine.time.timeScale = 0;
  // The fixture's menu has already started, so a new one is needed to see the start again.
  Menu& second = engine.createObject("Again").addComponent<Menu>();
  second.career = pictures();
  frames(1);
  EXPECT_EQ(Menu::subMenu, 1);
  EXPECT_EQ(engine.time.timeScale, 1);
  EXPECT_EQ(second.currentCareer, second.career[0]);
  EXPECT_TRUE(shows(menu->title));
  EXPECT_TRUE(shows(menu->tapScreen));
  EXPECT_FALSE(shows(menu->career[0]));
}

TEST_F(OlderMenu, APressShowsItsPictureAndMovesToItsSubMenuATenthOfASecondLater) {
  struct Case {
    int from;
    const char* button;
    int to;
  };
  // Back leads to the main menu from 3, 5 and 6, but from 7 to 3 and from 2 to the title.
  const Case cases[] = {
      {2, "career", 3}, {2, "back", 1}, {3, "back", 2},
      {5, "back", 2},   {6, "back", 2}, {7, "back", 3},
  };
  for (const Case& c : cases) {
    show(c.from);
    const bool career = std::string(c.button) == "career";
    const PictureList& pictures = career ? menu->career : menu->backButton;
    // A reference, so that the later check sees the picture the menu has by then and not the one
    // at the time of the press.
    std::shared_ptr<Texture>& current = career ? menu->currentCareer : menu->currentBack;
    press(career ? menu->elementRect(0) : menu->backRect());
    EXPECT_EQ(current, pictures[1]) << c.from << " " << c.button;
    EXPECT_TRUE(shows(pictures[1])) << c.from << " " << c.button;
    frames(JustBeforeTheWait);
    // Five frames after the press the old screen is still there; two frames later both the screen
    // and the normal picture have changed.
    EXPECT_EQ(Menu::subMenu, c.from) << c.from << " " << c.button;
    frames(2);
    EXPECT_EQ(Menu::subMenu, c.to) << c.from << " " << c.button;
    EXPECT_EQ(current, pictures[0]) << c.from << " " << c.button;
  }
}

TEST_F(OlderMenu, FireOnTheTitleOpensTheMainMenuATenthOfASecondLater) {
  // Fire needs no button here, but waits just as a press does.
  fire();
  frames(JustBeforeTheWait);
  EXPECT_EQ(Menu::subMenu, 1);
  frames(2);
  EXPECT_EQ(Menu::subMenu, 2);
  EXPECT_TRUE(shows(menu->career[0]));
  EXPECT_FALSE(shows(menu->tapScreen));
}

TEST_F(OlderMenu, EscapeQuitsOnlyFromTheTitle) {
  // The title comes last because nothing here takes a quit request back.
  for (int subMenu : {2, 3, 6, 1}) {
    show(subMenu);
    tap(Key::Escape);
    EXPECT_EQ(engine.quitRequested(), subMenu == 1) << subMenu;
  }
}

TEST_F(OlderMenu, AnUnknownSubMenuGoesBackToTheTitle) {
  for (int unknown : {0, 8, -1, 1000}) {
    // Going to the main menu first makes the return to the title a real change in every round.
    show(2);
    Menu::subMenu = unknown;
    frames(1);
    EXPECT_EQ(Menu::subMenu, 1) << unknown;
    EXPECT_TRUE(shows(menu->tapScreen)) << unknown;
    EXPECT_FALSE(shows(menu->career[0])) << unknown;
  }
}

TEST_F(OlderMenu, TheMainMenuButtonsStepDownByTheOffsetInEighthsOfTheHeight) {
  show(2);
  // Grid: 128 x 72 per tenth, 160 x 90 per eighth; the offset of 1.2 eighths is 108 pixels.
  const PictureList* buttons[] = {&menu->career, &menu->quickRace, &menu->moreGames};
  // Positions count in tenths of the screen and sizes in eighths: x is 3.5 * 128 = 448, the first
  // y 5 * 72 = 360 and the width 2.4 * 160 = 384. The rows follow at 468 and 576. The height,
  // 1.0667 * 90, is 96.003, hence the wider tolerance.
  for (int i = 0; i < 3; ++i) {
    math::Rect r = drawn((*buttons[i])[0]);
    EXPECT_FLOAT_EQ(r.x, 448) << i;
    EXPECT_NEAR(r.y, 360 + 108 * i, 1e-3) << i;
    EXPECT_NEAR(r.width, 384, 1e-3) << i;
    EXPECT_NEAR(r.height, 96, 0.01) << i;
  }
  EXPECT_TRUE(shows(menu->title));
  EXPECT_TRUE(shows(menu->backButton[0]));
}

TEST_F(OlderMenu, EachScreenDrawsItsOwnPictures) {
  struct Case {
    int subMenu;
    bool title, tap, background, credits, back;
  };
  // Sub-menu 4 is left out, because entering it starts the quick race instead of showing a screen.
  const Case cases[] = {
      {1, true, true, false, false, false}, {2, true, false, false, false, true},
      {3, false, false, true, false, true}, {5, false, false, false, false, true},
      {6, false, false, false, true, true}, {7, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    show(c.subMenu);
    EXPECT_EQ(shows(menu->title), c.title) << c.subMenu;
    EXPECT_EQ(shows(menu->tapScreen), c.tap) << c.subMenu;
    EXPECT_EQ(shows(menu->pistasFondoScreen), c.background) << c.subMenu;
    EXPECT_EQ(shows(menu->creditsImage), c.credits) << c.subMenu;
    EXPECT_EQ(shows(menu->backButton[0]), c.back) << c.subMenu;
  }
}

TEST_F(OlderMenu, QuickRaceWritesTheKeyAndGoesOnToTheControlChoice) {
  show(2);
  press(menu->elementRect(1));
  frames(JustBeforeTheWait);
  // The key is written when the wait is over, not at the press.
  EXPECT_EQ(engine.store().getInt(names::QuickRace, 0), 0);
  frames(2);
  EXPECT_EQ(engine.store().getInt(names::QuickRace, 0), 1);
  EXPECT_EQ(openScene(), names::InstruccionesControles);
  EXPECT_FALSE(loggedLine("error"));
}

TEST_F(OlderMenu, QuickRaceWithoutTheControlChoiceSaysSoOnceAndShowsTheMainMenuAgain) {
  // The control choice must be gone before sub-menu 4 is entered, since that is what asks for it.
  dropControlChoice();
  show(4);
  // Ten frames would give up to ten lines if the menu tried again in each; the count below allows
  // one.
  frames(10);
  // The key is written even though the scene could not be loaded.
  EXPECT_EQ(engine.store().getInt(names::QuickRace, 0), 1);
  EXPECT_EQ(openScene(), "Race");
  EXPECT_EQ(Menu::subMenu, 2);
  int lines = 0;
  for (const std::string& l : logged)
    if (l.find("cannot go on to the control choice") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(
      loggedLine("error: /Menu: Menu: cannot go on to the control choice: unknown "
                 "scene \"instruccionesControles\""));
}

TEST_F(OlderMenu, MoreGamesOpensThePlatformsStoreLinkAndStaysOnTheMainMenu) {
  content.write("links.json", R"({"android": "market://search?q=pub:Us",
                                  "other": "https://example.com/store?q=pub:Us"})");
  struct Case {
    const char* platform;
    const char* link;
  };
  for (const Case& c : {Case{"Android", "market://search?q=pub:Us"},
                        Case{"Linux", "https://example.com/store?q=pub:Us"}}) {
    Application::setPlatform(c.platform);
    // Emptied so that each platform is judged by its own link alone.
    opened.clear();
    show(2);
    press(menu->elementRect(2));
    // The pressed picture shows during the wait, and the normal one is back once the link has been
    // opened.
    EXPECT_EQ(menu->currentMoreGames, menu->moreGames[1]) << c.platform;
    frames(JustBeforeTheWait + 2);
    EXPECT_EQ(opened, std::vector<std::string>{c.link}) << c.platform;
    EXPECT_EQ(Menu::subMenu, 2) << c.platform;
    EXPECT_EQ(menu->currentMoreGames, menu->moreGames[0]) << c.platform;
  }
}

TEST_F(OlderMenu, MoreGamesWithoutItsLinkSaysWhichFieldIsMissingAndOpensNothing) {
  // On Linux the field "other" is used, so the sound "android" link must not stand in for it.
  content.write("links.json", R"({"android": "market://search?q=pub:Us", "other": 3})");
  Application::setPlatform("Linux");
  show(2);
  press(menu->elementRect(2));
  frames(JustBeforeTheWait + 2);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(loggedLine("error: links.json: field other: "));
  EXPECT_EQ(Menu::subMenu, 2);
}

TEST_F(OlderMenu, CreditsOpenFromTheirOwnButtonAndGoBackToTheMainMenu) {
  show(2);
  // Credits open by a direct call with no wait, so a single frame is enough to draw them.
  menu->openCredits();
  frames(1);
  EXPECT_TRUE(shows(menu->creditsImage));
  press(menu->backRect());
  frames(JustBeforeTheWait + 2);
  EXPECT_EQ(Menu::subMenu, 2);
}

TEST_F(OlderMenu, MissingPicturesAreNamedOnceAtStart) {
  Menu& bare = engine.createObject("Bare").addComponent<Menu>();
  // One picture where two are needed, and no title at all, to bring out both kinds of warning.
  bare.career = {Texture::solid(2, 2, {1, 1, 1, 1})};
  frames(1);
  EXPECT_TRUE(loggedLine("warning: /Bare: Menu: field title: no picture"));
  EXPECT_TRUE(loggedLine("warning: /Bare: Menu: field career: needs a normal and a pressed"));
  // Further frames show that drawing copes with the gaps and that the menu stays at the title.
  frames(3);  // It draws what it has.
  EXPECT_EQ(Menu::subMenu, 1);
}
