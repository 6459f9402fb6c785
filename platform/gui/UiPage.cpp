/*
 * Finds the button that Escape clicks for a page, looking it up by backButton on each call.
 */
#include "platform/gui/UiPage.hpp"

#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/gui/UiButton.hpp"

namespace {
const bool registered = registerType<UiPage>(
    "UiPage", [](TypeBuilder<UiPage>& t) { t.field("backButton", &UiPage::backButton); });
}  // namespace

UiButton* UiPage::back() const {
  if (backButton.empty()) return nullptr;
  SceneObject* object = sceneObject().findChild(backButton);
  if (!object || !object->activeInTree()) return nullptr;
  UiButton* button = object->getComponent<UiButton>();
  // Null for a button that cannot be used lets UiFocus keep one from a page found earlier.
  return button && button->enabled() && button->interactable ? button : nullptr;
}
