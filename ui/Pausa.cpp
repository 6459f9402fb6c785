/*
 * Runs the pause of a race around two pieces of state: `paused`, which selects what is drawn, and
 * the engine's time scale, which stops the race. Keys arrive in frameStep and pointer presses in
 * guiPass; both end in the same routines, which swap the button picture, wait, and then change the
 * state or leave the scene. startUpStep fills the current pictures that guiPass draws. Focus
 * indexes 0 to 2 follow the order of buttonRects(), and 3 stands for the settings button, which is
 * drawn by the interface and not here.
 */
#include "ui/Pausa.hpp"

#include <algorithm>

#include "ads/AdsController.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/gui/UiButton.hpp"
#include "platform/gui/UiCanvas.hpp"
#include "platform/gui/UiFocus.hpp"
#include "ui/leave_race.hpp"

static const bool registered = registerType<Pausa>("Pausa", [](TypeBuilder<Pausa>& t) {
  t.field("pauseButton", &Pausa::pauseButton)
      .field("resume", &Pausa::resume)
      .field("mainMenu", &Pausa::mainMenu)
      .field("retry", &Pausa::retry);
  t.field("pausebx", &Pausa::pausebx)
      .field("pauseby", &Pausa::pauseby)
      .field("pausebw", &Pausa::pausebw)
      .field("pausebh", &Pausa::pausebh);
  t.field("resumex", &Pausa::resumex)
      .field("resumey", &Pausa::resumey)
      .field("resumew", &Pausa::resumew)
      .field("resumeh", &Pausa::resumeh);
  t.field("menux", &Pausa::menux)
      .field("menuy", &Pausa::menuy)
      .field("menuw", &Pausa::menuw)
      .field("menuh", &Pausa::menuh);
  t.field("retryx", &Pausa::retryx)
      .field("retryy", &Pausa::retryy)
      .field("retryw", &Pausa::retryw)
      .field("retryh", &Pausa::retryh);
  t.field("paused", &Pausa::paused)
      .field("settingsPage", &Pausa::settingsPage)
      .field("settingsButton", &Pausa::settingsButton);
});

namespace {
constexpr float PressedSeconds = 0.2f;  // How long a pressed picture shows before it acts.
}  // namespace

void Pausa::startUpStep() {
  // May be null in a scene without advertising, so each use below tests it first.
  showAds = AdsController::Instance();
  paused = false;
  currentPauseButton = pictureAt(pauseButton, 0);
  currentResume = pictureAt(resume, 0);
  currentMainMenu = pictureAt(mainMenu, 0);
  currentRetry = pictureAt(retry, 0);

  const std::string where = sceneObject().path() + ": Pausa";
  checkPictures(where, "pauseButton", pauseButton);
  checkPictures(where, "resume", resume);
  checkPictures(where, "mainMenu", mainMenu);
  checkPictures(where, "retry", retry);
  if (!showAds)
    logWarning(where,
               "no advertising controller: pausing shows no banner and leaving no "
               "interstitial");
}

Routine Pausa::PauseButton() {
  if (showAds) showAds->ShowBanner();
  currentPauseButton = pictureAt(pauseButton, 1);
  co_await waitSeconds(PressedSeconds);  // The race still runs meanwhile.
  currentPauseButton = pictureAt(pauseButton, 0);
  // The freeze has to come after the wait: waitSeconds runs on scaled time, so at scale 0 this
  // routine would never get past it.
  engine().time.timeScale = 0;
  paused = true;
  // A button picked during an earlier pause does not carry over to this one.
  focus.reset();
  logInfo({}, "showpaused");
}

Routine Pausa::ResumeButton() {
  if (showAds) showAds->HideBanner();
  currentResume = pictureAt(resume, 1);
  // The time runs again before the wait, so the wait itself counts real time.
  engine().time.timeScale = 1;
  co_await waitSeconds(PressedSeconds);
  currentResume = pictureAt(resume, 0);
  // Cleared last, so guiPass goes on drawing the three buttons, with resume in its pressed
  // picture, while the race is already moving.
  paused = false;
}

// RetryButton follows the same order. The time scale returns to 1 before the wait, which would
// otherwise not end, and before the scene changes. `paused` stays true, so the three buttons
// remain drawn until the scene is replaced.
Routine Pausa::MainMenu() {
  if (showAds) {
    showAds->HideBanner();
    showAds->ShowInterstitial();
  }
  currentMainMenu = pictureAt(mainMenu, 1);
  engine().time.timeScale = 1;
  co_await waitSeconds(PressedSeconds);
  currentMainMenu = pictureAt(mainMenu, 0);
  loadMainMenu(engine(), sceneObject().path() + ": Pausa");
}

Routine Pausa::RetryButton() {
  if (showAds) {
    showAds->HideBanner();
    showAds->ShowInterstitial();
  }
  currentRetry = pictureAt(retry, 1);
  engine().time.timeScale = 1;
  co_await waitSeconds(PressedSeconds);
  currentRetry = pictureAt(retry, 0);
  reloadRace(engine(), sceneObject().path() + ": Pausa");
}

// Indexes 0 to 2 must match the order of buttonRects(). Index 3 belongs to a focus range of four,
// which buttonCount() gives only when settingsButton is set, so the pointer is used there without
// a test.
void Pausa::press(int i) {
  switch (i) {
    case 0:
      startRoutine(ResumeButton());
      break;
    case 1:
      startRoutine(MainMenu());
      break;
    case 2:
      startRoutine(RetryButton());
      break;
    case 3:
      if (UiButton* b = settingsButton->getComponentInTree<UiButton>()) b->click();
      break;
    default:
      break;
  }
}

void Pausa::frameStep() {
  Input& input = engine().input;
  // Done before the returns below, so the button is also switched off in frames where the settings
  // page is open and the rest of this step is skipped.
  if (settingsButton) settingsButton->setActive(paused && !settingsShown());
  if (screenCovered(engine()) || settingsShown()) return;
  // Works as a toggle on `paused`. The return keeps the same frame from also moving the focus or
  // pressing the focused button.
  if (input.keyPressed(Key::Escape)) {
    startRoutine(paused ? ResumeButton() : PauseButton());
    return;
  }
  // While the race runs, the arrow keys and Return are left alone; from here on they drive the
  // pause buttons.
  if (!paused) return;
  // The settings button takes part in this screen's focus, not in the interface's.
  UiFocus::of(engine()).holdKeys();
  focus.move(input, buttonCount());
  if (ButtonFocus::pressed(input)) press(focus.index());
}

math::Rect Pausa::pauseRect() const {
  return Gui::gridRect(pausebx, pauseby, pausebw, pausebh);
}

// The order is a contract: press() and guiPass() both address resume, main menu and retry as 0, 1
// and 2.
std::vector<math::Rect> Pausa::buttonRects() const {
  return {Gui::gridRect(resumex, resumey, resumew, resumeh),
          Gui::gridRect(menux, menuy, menuw, menuh), Gui::gridRect(retryx, retryy, retryw, retryh)};
}

void Pausa::guiPass() {
  Gui::setDepth(GuiDepth);
  if (paused && settingsShown()) return;  // The page covers the screen.
  // While not paused, only the pause button is drawn and can be pressed.
  if (!paused) {
    if (Gui::pictureButton(pauseRect(), currentPauseButton)) startRoutine(PauseButton());
    return;
  }
  const std::vector<math::Rect> r = buttonRects();
  if (Gui::pictureButton(r[0], currentResume)) startRoutine(ResumeButton());
  if (Gui::pictureButton(r[1], currentMainMenu)) startRoutine(MainMenu());
  if (Gui::pictureButton(r[2], currentRetry)) startRoutine(RetryButton());
  // The buttons above must run for every kind of event to notice presses, but the focus frame is
  // pure drawing and belongs to the repaint alone.
  if (Gui::event().kind != GuiEventKind::Repaint) return;
  const UiButton* settings =
      focus.index() == 3 ? settingsButton->getComponentInTree<UiButton>() : nullptr;
  // The settings button has its rectangle on the interface canvas, the others in the grid. If
  // index 3 finds no UiButton, min(3, 2) = 2 frames retry instead of reading past the three
  // entries of `r`.
  ButtonFocus::drawFrame(settings ? UiCanvas::rectOf(settings->sceneObject())
                                  : r[std::min(focus.index(), 2)]);
}
