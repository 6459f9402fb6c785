#pragma once
// The end-of-race screen. It waits disabled in the race scene; the race manager sets `win` and
// enables it when the race is over. Its screens, buttons and routines are still to be built:
// for now it holds its content fields and the shared result.

#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"

class AdsController;

class Finish : public Script {
 public:
  // ---- Shared result ----
  static inline bool win = false;          // The player won the race that just ended.
  static inline bool selecttrack = false;  // The continue button asks for level selection.

  // ---- Content ----
  std::shared_ptr<Texture> youWinT;   // Picture after a won race.
  std::shared_ptr<Texture> youLoseT;  // Picture after a lost race.
  math::Vec4 winLose_P_S;             // Grid factors (fx, fy, fw, fh) of the result picture.
  std::vector<std::shared_ptr<Texture>> resume, mainMenu, retry;  // Normal, pressed pictures.
  std::shared_ptr<Texture> currentResume, currentMainMenu, currentRetry;
  float resumex = 0, resumey = 0, resumew = 0, resumeh = 0;
  float menux = 0, menuy = 0, menuw = 0, menuh = 0;
  float retryx = 0, retryy = 0, retryw = 0, retryh = 0;
  bool Finished = false;  // The buttons are shown (after the result picture).
  float delay = 0;        // Timer of the result phase, seconds.
  AdsController* ads = nullptr;
};
