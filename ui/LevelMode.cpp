/*
 * Sets the level buttons from one integer in the saved store, in which each won track has a bit. A
 * first loop decides which buttons can be pressed, a second which marks show, and both leave the
 * bit test to the two free functions.
 */
#include "ui/LevelMode.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/UiButton.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "ui/SelectTrack.hpp"

static const bool registered = registerType<LevelMode>(
    "LevelMode", [](TypeBuilder<LevelMode>& t) { t.field("btn", &LevelMode::btn); });

// Only the bit of `requisito` counts: with no bit set no track passes, and other wins make no
// difference.
bool levelUsable(int completa, int requisito) {
  return (completa & names::trackBit(requisito)) > 0;
}

bool levelCompleted(int completa, int thisTrack) {
  return (completa & names::trackBit(thisTrack)) > 0;
}

void LevelMode::startUpStep() {
  SavedStore& store = engine().store();
  const std::string where = sceneObject().path() + ": LevelMode";
  for (SceneObject* b : btn) {
    SelectTrack* track = b ? b->getComponent<SelectTrack>() : nullptr;
    UiButton* button = b ? b->getComponent<UiButton>() : nullptr;
    if (!track || !button) {
      logError(where, "field btn: " + (b ? b->path() : std::string("an empty entry")) +
                          " needs a SelectTrack and a UiButton");
      // A faulty entry is reported and keeps its state; the other buttons are still set.
      continue;
    }
    const int completa = store.getInt(names::Completa, names::CompletaDefault);
    button->interactable = levelUsable(completa, static_cast<int>(track->requisito));
  }
  // Separate from the loop above because a mark needs no UiButton, only a SelectTrack and a child.
  for (SceneObject* b : btn) {
    SelectTrack* track = b ? b->getComponent<SelectTrack>() : nullptr;
    if (!track || b->childCount() == 0) continue;
    const int completa = store.getInt(names::Completa, names::CompletaDefault);
    b->child(0)->setActive(levelCompleted(completa, static_cast<int>(track->thisTrack)));
  }
}
