/*
 * Shows the win or lose picture after a race, then a menu of three buttons. The field delay works
 * as a small state machine in frameStep(): it counts up while the result picture waits for a
 * press, then down from -5 until Finished is set. From then on guiPass() draws the buttons, and a
 * press arrives either through it or through the focus in frameStep(). Both ways end in the same
 * routines, which show a pressed picture, wait and leave the scene.
 */
#include "ui/Finish.hpp"

#include "ads/AdsController.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "ui/Pausa.hpp"
#include "ui/leave_race.hpp"

static const bool registered = registerType<Finish>("Finish", [](TypeBuilder<Finish>& t) {
  t.field("youWinT", &Finish::youWinT)
      .field("youLoseT", &Finish::youLoseT)
      .field("winLose_P_S", &Finish::winLose_P_S);
  t.field("resume", &Finish::resume)
      .field("mainMenu", &Finish::mainMenu)
      .field("retry", &Finish::retry);
  t.field("resumex", &Finish::resumex)
      .field("resumey", &Finish::resumey)
      .field("resumew", &Finish::resumew)
      .field("resumeh", &Finish::resumeh);
  t.field("menux", &Finish::menux)
      .field("menuy", &Finish::menuy)
      .field("menuw", &Finish::menuw)
      .field("menuh", &Finish::menuh);
  t.field("retryx", &Finish::retryx)
      .field("retryy", &Finish::retryy)
      .field("retryw", &Finish::retryw)
      .field("retryh", &Finish::retryh);
  t.field("Finished", &Finish::Finished).field("delay", &Finish::delay);
  t.staticField("win", &Finish::win).staticField("selecttrack", &Finish::selecttrack);
});

namespace {
constexpr float PressedSeconds = 0.2f;    // How long a pressed picture shows before it acts.
constexpr float PressCountsAfter = 0.5f;  // The result picture ignores presses until then.
}  // namespace

void Finish::startUpStep() {
  Finished = false;
  currentResume = pictureAt(resume, 0);
  currentMainMenu = pictureAt(mainMenu, 0);
  currentRetry = pictureAt(retry, 0);
  ads = AdsController::Instance();

  const std::string where = sceneObject().path() + ": Finish";
  checkPicture(where, "youWinT", youWinT);
  checkPicture(where, "youLoseT", youLoseT);
  checkPictures(where, "resume", resume);
  checkPictures(where, "mainMenu", mainMenu);
  checkPictures(where, "retry", retry);
  if (!ads) logWarning(where, "no advertising controller: leaving shows no interstitial");
}

void Finish::frameStep() {
  const float dt = engine().time.frameTime;
  Input& input = engine().input;
  // The result picture stays until a press that comes after its first 0.5 s; the buttons
  // follow about 0.25 s after that press. A press meant for the pause screen over it is not
  // one.
  if (delay > PressCountsAfter && input.buttonPressed("Fire1") && !pauseScreenUp()) {
    // The jump below -1 turns the count round. With dt = 0.02 it starts at -5.02 and passes -5.25
    // twelve frames later; the frame after that sets Finished.
    delay = -5 - dt;
    return;
  }
  if (delay > -1)
    delay += dt;
  else if (delay > -5.25f)
    delay -= dt;
  else
    Finished = true;

  if (!Finished || screenCovered(engine()) || pauseScreenUp()) return;
  // The 3 matches the cases in press() and the rectangles of buttonRects(); they must change
  // together.
  focus.move(input, 3);
  if (ButtonFocus::pressed(input)) press(focus.index());
}

bool Finish::pauseScreenUp() const {
  for (Pausa* p : engine().findComponents<Pausa>())
    if (p->paused) return true;
  return false;
}

void Finish::continueToMenu() {
  int32_t quickRace = engine().store().getInt(names::QuickRace, names::QuickRaceDefault);
  // True unless the stored value is exactly 1. It is static, so the value is still there once this
  // object is gone.
  selecttrack = quickRace != 1;
  startRoutine(MainMenu());
}

// Maps the focus index to the actions guiPass() starts for the same rectangles: 0 goes on, 1 opens
// the main menu, 2 races again.
void Finish::press(int i) {
  switch (i) {
    case 0:
      continueToMenu();
      break;
    case 1:
      startRoutine(MainMenu());
      break;
    case 2:
      startRoutine(RetryButton());
      break;
    default:
      break;
  }
}

Routine Finish::MainMenu() {
  if (ads) ads->ShowInterstitial();
  currentMainMenu = pictureAt(mainMenu, 1);
  // The wait below counts game time, so the scale has to be back at 1 first.
  engine().time.timeScale = 1;
  // Stored before the scene is loaded, so it is there when the main menu starts.
  engine().store().setString(names::OpenMenu, names::OpenMenuLevelSelection);
  co_await waitSeconds(PressedSeconds);
  currentMainMenu = pictureAt(mainMenu, 0);
  loadMainMenu(engine(), sceneObject().path() + ": Finish");
}

// Unlike MainMenu(), this leaves OpenMenu as it was, because the race is loaded again instead of
// the menu.
Routine Finish::RetryButton() {
  if (ads) ads->ShowInterstitial();
  currentRetry = pictureAt(retry, 1);
  engine().time.timeScale = 1;
  co_await waitSeconds(PressedSeconds);
  currentRetry = pictureAt(retry, 0);
  reloadRace(engine(), sceneObject().path() + ": Finish");
}

math::Rect Finish::resultRect() const {
  return Gui::gridRect(winLose_P_S.x, winLose_P_S.y, winLose_P_S.width, winLose_P_S.height);
}

std::vector<math::Rect> Finish::buttonRects() const {
  return {Gui::gridRect(resumex, resumey, resumew, resumeh),
          Gui::gridRect(menux, menuy, menuw, menuh), Gui::gridRect(retryx, retryy, retryw, retryh)};
}

void Finish::guiPass() {
  if (!Finished) {
    // Drawn as a button so a press on it goes nowhere else; the press itself does nothing.
    Gui::pictureButton(resultRect(), win ? youWinT : youLoseT);
    return;
  }
  const std::vector<math::Rect> r = buttonRects();
  if (Gui::pictureButton(r[0], currentResume)) continueToMenu();
  if (Gui::pictureButton(r[1], currentMainMenu)) startRoutine(MainMenu());
  if (Gui::pictureButton(r[2], currentRetry)) startRoutine(RetryButton());
  // Drawn last so the frame lies over the buttons, and on the repaint event alone, as this method
  // also runs for other events.
  if (Gui::event().kind == GuiEventKind::Repaint) ButtonFocus::drawFrame(r[focus.index()]);
}
