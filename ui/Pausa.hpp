#pragma once
// The pause screen, in the scene "pause" that the race camera adds to every race. Over the
// race it draws a pause button; pressing it (or Escape, or the gamepad's start button) shows
// the advertising banner, and 0.2 s later freezes the game and shows three buttons: resume,
// main menu and retry. Leaving the pause hides the banner; going to the main menu or retrying
// also asks for an interstitial. The arrow keys (or the gamepad's stick) pick one of the three
// buttons and Return (or the gamepad's A) presses it; Escape again resumes.

#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"
#include "ui/picture_buttons.hpp"

class AdsController;

class Pausa : public Script {
 public:
  // GUI depth of the pause screen: over the race's own screens, the finish screen included.
  static constexpr int GuiDepth = -10;

  // ---- Content: button pictures (entry 0 normal, entry 1 pressed) and grid factors ----
  PictureList pauseButton, resume, mainMenu, retry;
  std::shared_ptr<Texture> currentPauseButton, currentResume, currentMainMenu, currentRetry;
  float pausebx = 0, pauseby = 0, pausebw = 0, pausebh = 0;
  float resumex = 0, resumey = 0, resumew = 0, resumeh = 0;
  float menux = 0, menuy = 0, menuw = 0, menuh = 0;
  float retryx = 0, retryy = 0, retryw = 0, retryh = 0;

  bool paused = false;  // The game stands still and the three buttons are shown.
  AdsController* showAds = nullptr;
  SceneObject* settingsPage = nullptr;    // The settings page over the pause; null for none.
  SceneObject* settingsButton = nullptr;  // Opens it; shown only while paused. Null for none.

  // The pause: banner, pressed picture for 0.2 s with the race still running, then frozen.
  Routine PauseButton();
  // Back to the race: the time runs again at once, the buttons go 0.2 s later.
  Routine ResumeButton();
  // To the main menu 0.2 s after the press, with an interstitial.
  Routine MainMenu();
  // The same race again 0.2 s after the press, with an interstitial.
  Routine RetryButton();

  void startUpStep() override;
  // Escape and the keyboard focus.
  void frameStep() override;
  void guiPass() override;

  // The screen rectangles of the pause button and of the three buttons, in drawing order.
  math::Rect pauseRect() const;
  std::vector<math::Rect> buttonRects() const;

 private:
  // Starts the routine of button `i` of the three (resume, main menu, retry), or presses the
  // settings button (3).
  void press(int i);
  bool settingsShown() const { return settingsPage && settingsPage->activeFlag(); }
  int buttonCount() const { return settingsButton ? 4 : 3; }

  ButtonFocus focus;
};
