#pragma once
// The HUD's place and lap labels. In every GUI pass it writes "Pos: " and "Lap: " with the
// player's place and lap strings into the labels the race mode uses, and switches off the
// elements it does not: place and lap in a circuit race, lap and clock in a time attack, the
// place alone in survival. Other modes leave the HUD as the content has it.

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/gui/GuiSkin.hpp"
#include "platform/math/math.hpp"

class SceneObject;
class UiText;

class screenInfo : public Script {
 public:
  std::shared_ptr<GuiSkin> skin;        // Made current at the start of each pass.
  math::Color guicolor{1, 1, 1, 0.8f};  // GUI colour made current at the start of each pass.
  UiText* pos = nullptr;                // Place label.
  UiText* lap = nullptr;                // Lap label.
  SceneObject* timer = nullptr;         // The race clock's object.

  void startUpStep() override;
  void guiPass() override;
};
