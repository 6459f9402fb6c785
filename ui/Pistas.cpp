/*
 * Draws a track icon and saves its track as the chosen one when it is pressed. Each GUI pass draws
 * the current picture and reads the won tracks from the store again, so the award mark follows the
 * stored value. A press in guiPass, or content calling choose(), starts the PistaModo routine,
 * which writes the choice once the pressed picture has been shown. Other scripts learn of the
 * choice through the store alone.
 */
#include "ui/Pistas.hpp"

#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/store/SavedStore.hpp"

static const bool registered = [] {
  registerEnumNames<Numeros>({{"_0", 0},
                              {"_1", 1},
                              {"_2", 2},
                              {"_3", 3},
                              {"_4", 4},
                              {"_5", 5},
                              {"_6", 6},
                              {"_7", 7},
                              {"_8", 8},
                              {"_9", 9},
                              {"_10", 10},
                              {"_11", 11},
                              {"_12", 12}});
  return registerType<Pistas>("Pistas", [](TypeBuilder<Pistas>& t) {
    t.field("iconImage", &Pistas::iconImage);
    t.field("imagex", &Pistas::imagex)
        .field("imagey", &Pistas::imagey)
        .field("imagew", &Pistas::imagew)
        .field("imageh", &Pistas::imageh);
    t.field("thisTrack", &Pistas::thisTrack);
    // Content's name PistaModo leads to choose(), a plain method that hands the routine of that
    // name to startRoutine.
    t.operation("PistaModo", &Pistas::choose);
  });
}();

namespace {
constexpr float PressedSeconds = 0.2f;  // How long the pressed icon shows before it counts.
// The icon is drawn this faint; the award mark over it at full colour.
constexpr math::Color Faded{1, 1, 1, 0.25f};
}  // namespace

void Pistas::startUpStep() {
  // A lower depth lies nearer the viewer: 50 puts the icon over the career screen at 100.
  engine().setGuiDepth(*this, GuiDepth);
  currentIconImage = pictureAt(iconImage, 0);
  award = engine().assets.find<Texture>(names::AwardIcon);

  const std::string where = sceneObject().path() + ": Pistas";
  checkPictures(where, "iconImage", iconImage);
  if (!award)
    logError(where, std::string("no picture resource \"") + names::AwardIcon +
                        "\": won tracks show no award mark");
}

void Pistas::guiPass() {
  const math::Rect r = iconRect();
  // The GUI colour is shared by whatever draws next, so it is put back after the icon; the award
  // mark then appears unfaded.
  const math::Color kept = Gui::color();
  Gui::setColor(Faded);
  // The icon is the control that chooses the track.
  if (Gui::pictureButton(r, currentIconImage)) startRoutine(PistaModo());
  Gui::setColor(kept);

  const int32_t won = engine().store().getInt(names::Completa, names::CompletaDefault);
  // The stored number holds one bit per won track. For track 3 the bit is 8: a value of 10 (tracks
  // 1 and 3) gives 10 & 8 = 8 and shows the mark, a value of 2 gives 0 and does not. The result of
  // pictureButton is dropped, as it serves here only to draw.
  if ((won & names::trackBit(static_cast<int>(thisTrack))) >= 1) Gui::pictureButton(r, award);
}

void Pistas::choose() {
  startRoutine(PistaModo());
}

Routine Pistas::PistaModo() {
  currentIconImage = pictureAt(iconImage, 1);
  co_await waitSeconds(PressedSeconds);
  currentIconImage = pictureAt(iconImage, 0);
  const int track = static_cast<int>(thisTrack);
  // The same choice is stored in two forms that must agree: track 3 gives "Track" 8 and "TrackLog"
  // 3. Until the wait above is over, the store still holds the previous choice.
  engine().store().setInt(names::Track, names::trackBit(track));
  engine().store().setInt(names::TrackLog, track);
}

math::Rect Pistas::iconRect() const {
  const math::Vec2 screen = engine().screenSize();
  // The sizes are whole pixels and the divisions below drop the remainder. At 1366 by 768 the
  // units are 136 for the left edge, 170 for the width and 96 for the height, while the top uses
  // an unrounded 76.496.
  const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
  return {imagex * float(w / 10), imagey * (screen.x * 0.56f / 10), imagew * float(w / 8),
          imageh * float(h / 8)};
}
