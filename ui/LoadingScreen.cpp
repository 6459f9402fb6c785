/*
 * Keeps its object alive across scene loads, asks the engine in every frame whether a load is
 * under way, and draws the picture in the GUI pass while the answer is yes.
 */
#include "ui/LoadingScreen.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/gui/Gui.hpp"

static const bool registered =
    registerType<LoadingScreen>("LoadingScreen", [](TypeBuilder<LoadingScreen>& t) {
      t.field("loading", &LoadingScreen::loading)
          .field("loadingTexture", &LoadingScreen::loadingTexture);
    });

namespace {
// Above the pause and finish screens; a full-screen advertisement still covers it.
constexpr int OverlayDepth = -1000;
}  // namespace

void LoadingScreen::creationStep() {
  engine().keepAcrossLoads(sceneObject());
}

void LoadingScreen::frameStep() {
  loading = engine().sceneLoadUnderWay();
}

void LoadingScreen::guiPass() {
  Gui::setDepth(OverlayDepth);
  // The GUI pass also runs for events other than Repaint, and drawing belongs to Repaint alone.
  if (!loading || Gui::event().kind != GuiEventKind::Repaint) return;
  const math::Vec2 screen = engine().screenSize();
  // A quarter of each side in whole pixels: 1366 by 768 gives 341 by 192.
  const int w = static_cast<int>(screen.x) / 4, h = static_cast<int>(screen.y) / 4;
  Gui::drawTexture({0, 0, static_cast<float>(w), static_cast<float>(h)}, loadingTexture);
}
