#pragma once
// Marks an object of the retained interface (a canvas or one page under it) as a page and
// names its back button: the button that Escape, the phone's back key and the gamepad's B
// press while the page shows (see UiFocus).

#include <string>

#include "platform/core/Component.hpp"

class UiButton;

class UiPage : public Component {
 public:
  std::string backButton;  // Path of the back button's object relative to this one; "" for none.

  // The back button when it is set, shown and interactable; null otherwise.
  UiButton* back() const;
};
