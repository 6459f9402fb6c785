#pragma once
// The level-selection page's buttons: when the page starts, a button can be pressed only when
// the track it requires has been won, and its completion mark (its first child) shows when its
// own track has been won. Every return to "Main Menu" reloads the scene, so once is enough.

#include <vector>

#include "platform/core/Component.hpp"

class SceneObject;

class LevelMode : public Script {
 public:
  std::vector<SceneObject*> btn;  // Level buttons, each with a SelectTrack and a UiButton.

  void startUpStep() override;
};

// True when a button requiring track `requisito` may be pressed with won tracks `completa`.
bool levelUsable(int completa, int requisito);
// True when the completion mark of track `thisTrack` shows with won tracks `completa`.
bool levelCompleted(int completa, int thisTrack);
