/*
 * Compares Menu::subMenu with shownOn at start-up and after every frame, and gives each direct
 * child the result as its active state, so nobody has to announce a change.
 */
#include "ui/ShowOnSubMenu.hpp"

#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "ui/Menu.hpp"

static const bool registered = registerType<ShowOnSubMenu>(
    "ShowOnSubMenu",
    [](TypeBuilder<ShowOnSubMenu>& t) { t.field("shownOn", &ShowOnSubMenu::shownOn); });

void ShowOnSubMenu::startUpStep() {
  showChildren();
}

void ShowOnSubMenu::afterFrameStep() {
  showChildren();
}

void ShowOnSubMenu::showChildren() {
  const bool shown = Menu::subMenu == shownOn;
  for (size_t i = 0; i < sceneObject().childCount(); ++i) sceneObject().child(i)->setActive(shown);
}
