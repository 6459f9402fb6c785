/*
 * Draws a title page and loads the scene named in `opens` from its one button. The pointer is
 * handled in guiPass and the keys in frameStep; both start StartRace, which shows the pressed
 * picture, waits and loads. startUpStep sets the button's first picture and reports an empty
 * `opens`.
 */
#include "ui/PlaceholderMenu.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/Gui.hpp"

static const bool registered =
    registerType<PlaceholderMenu>("PlaceholderMenu", [](TypeBuilder<PlaceholderMenu>& t) {
      t.field("background", &PlaceholderMenu::background)
          .field("title", &PlaceholderMenu::title)
          .field("titleRect", &PlaceholderMenu::titleRect)
          .field("start", &PlaceholderMenu::start)
          .field("startRect", &PlaceholderMenu::startRect)
          .field("opens", &PlaceholderMenu::opens);
    });

namespace {
math::Rect grid(const math::Rect& f) {
  return Gui::gridRect(f.x, f.y, f.width, f.height);
}
}  // namespace

void PlaceholderMenu::startUpStep() {
  currentStart = pictureAt(start, 0);
  const std::string where = sceneObject().path() + ": PlaceholderMenu";
  checkPicture(where, "title", title);
  checkPictures(where, "start", start);
  if (opens.empty()) logWarning(where, "field opens: no race to start; START does nothing");
}

Routine PlaceholderMenu::StartRace() {
  currentStart = pictureAt(start, 1);
  co_await waitSeconds(0.2f);
  // Restored before loading, so the button looks ready again if the menu stays because nothing
  // could be loaded.
  currentStart = pictureAt(start, 0);
  if (opens.empty()) co_return;
  try {
    engine().loadScene(opens);
  } catch (const ContentError& e) {
    // A scene that fails with a ContentError is logged and the menu stays up; other exceptions
    // pass through.
    logError(sceneObject().path() + ": PlaceholderMenu", e.what());
  }
}

void PlaceholderMenu::frameStep() {
  Input& input = engine().input;
  // Under a covering screen both keys are ignored, so Escape does not quit from there.
  if (screenCovered(engine())) return;
  if (input.keyPressed(Key::Escape)) engine().quit();
  if (ButtonFocus::pressed(input)) startRoutine(StartRace());
}

void PlaceholderMenu::guiPass() {
  // Pictures are drawn on repaint only, while the button below runs for every event so that it can
  // notice a press. Coming last, it lies over the backdrop.
  if (Gui::event().kind == GuiEventKind::Repaint) {
    Gui::drawTexture(Gui::screenRect(), background);
    Gui::drawTexture(grid(titleRect), title);
  }
  if (Gui::pictureButton(grid(startRect), currentStart)) startRoutine(StartRace());
}
