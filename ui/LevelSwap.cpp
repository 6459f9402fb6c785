/*
 * Browses the panels by hiding the one shown and showing its neighbour; the visible panel is
 * itself the only record of the position.
 */
#include "ui/LevelSwap.hpp"

#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"

static const bool registered = registerType<LevelSwap>("LevelSwap", [](TypeBuilder<LevelSwap>& t) {
  t.field("panels", &LevelSwap::panels);
  t.operation("Next", &LevelSwap::Next).operation("Previous", &LevelSwap::Previous);
});

namespace {
bool shown(const SceneObject* panel) {
  return panel && panel->activeInTree();
}
}  // namespace

void LevelSwap::Next() {
  for (size_t i = 0; i + 1 < panels.size(); ++i)
    if (shown(panels[i])) {
      // Leaving after one swap is essential: the loop would otherwise find the panel just shown
      // and run on to the last.
      panels[i]->setActive(false);
      if (panels[i + 1]) panels[i + 1]->setActive(true);
      return;
    }
}

void LevelSwap::Previous() {
  for (size_t i = 1; i < panels.size(); ++i)
    if (shown(panels[i])) {
      panels[i]->setActive(false);
      if (panels[i - 1]) panels[i - 1]->setActive(true);
      return;
    }
}
