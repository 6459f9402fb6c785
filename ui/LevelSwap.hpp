#pragma once
// The level-selection page shows its level buttons a panel at a time; the arrows browse them.

#include <vector>

#include "platform/core/Component.hpp"

class SceneObject;

class LevelSwap : public Script {
 public:
  std::vector<SceneObject*> panels;  // Panels of level buttons, in browsing order.

  // Shows the panel after the one shown; nothing on the last.
  void Next();
  // Shows the panel before the one shown; nothing on the first.
  void Previous();
};
