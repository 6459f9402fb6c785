#pragma once
// Groups the objects of one screen of the older menu (the career screen's track icons and
// vehicle picker): the children of its object are active only while Menu::subMenu is
// `shownOn`. The menu's own code never switches them; this is how content does.

#include <cstdint>

#include "platform/core/Component.hpp"

class ShowOnSubMenu : public Script {
 public:
  int32_t shownOn = 3;  // The sub-menu whose screen the children belong to.

  // Before the children's own start-up, so a hidden screen never starts.
  int startOrder() const override { return -100; }
  void startUpStep() override;
  // After the menu's routines, so the children follow the sub-menu they set this frame.
  void afterFrameStep() override;

 private:
  void showChildren();
};
