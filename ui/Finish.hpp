#pragma once
// The end-of-race screen. It waits disabled in the race scene; the race manager sets `win` and
// enables it when the race is over. It first shows the win or the lose picture; a press of
// "Fire1" (a tap, a click, Space, Return or the gamepad's A) counts once the picture has been
// up for 0.5 s, and about 0.25 s later three buttons replace it: continue and main menu, which
// go back to the menu at level selection, and retry, which starts the race again. Leaving asks
// for an interstitial. The arrow keys (or the gamepad's stick) pick a button and Return (or
// the gamepad's A) presses it.

#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"
#include "ui/picture_buttons.hpp"

class AdsController;

class Finish : public Script {
 public:
  // ---- Shared result ----
  static inline bool win = false;          // The player won the race that just ended.
  static inline bool selecttrack = false;  // The continue button asks for level selection.

  // ---- Content ----
  std::shared_ptr<Texture> youWinT;   // Picture after a won race.
  std::shared_ptr<Texture> youLoseT;  // Picture after a lost race.
  // Grid factors of the result picture: x = fx, y = fy, width = fw, height = fh.
  math::Rect winLose_P_S{0, 0, 0, 0};
  PictureList resume, mainMenu, retry;  // Entry 0 normal, entry 1 pressed.
  std::shared_ptr<Texture> currentResume, currentMainMenu, currentRetry;
  float resumex = 0, resumey = 0, resumew = 0, resumeh = 0;
  float menux = 0, menuy = 0, menuw = 0, menuh = 0;
  float retryx = 0, retryy = 0, retryw = 0, retryh = 0;
  bool Finished = false;  // The buttons are shown (after the result picture).
  // Timer of the result phase, seconds: counts up from 0 while the picture shows; a press sets
  // it just below -5 and it counts down to -5.25, when the buttons come.
  float delay = 0;
  AdsController* ads = nullptr;

  // To the main menu, opening at level selection, 0.2 s after the press (continue and main
  // menu both run it).
  Routine MainMenu();
  // The same race again 0.2 s after the press.
  Routine RetryButton();

  void startUpStep() override;
  // The result phase's timer, then the keyboard focus once the buttons show.
  void frameStep() override;
  void guiPass() override;

  // The screen rectangles of the result picture and of the three buttons (continue, main menu,
  // retry, in drawing order).
  math::Rect resultRect() const;
  std::vector<math::Rect> buttonRects() const;

 private:
  // Starts what button `i` of the three does.
  void press(int i);
  // The continue button: asks for level selection unless a quick race was started, then goes
  // to the main menu.
  void continueToMenu();
  // True while the pause screen is up over this one: the keys are its own then.
  bool pauseScreenUp() const;

  ButtonFocus focus;
};
