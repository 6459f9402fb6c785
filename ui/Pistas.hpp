#pragma once
// One track icon of the older menu's career screen: the icon drawn faded, with the "award"
// mark over it once its track has been won (its bit is in "completa"). A tap on the icon shows
// the pressed picture for 0.2 s and then makes it the chosen track ("Track", "TrackLog"); the
// vehicle picker's start button then takes the player on.

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"
#include "race/names.hpp"
#include "ui/picture_buttons.hpp"

class Pistas : public Script {
 public:
  // GUI depth of the icons: over the career screen's background (Menu::CareerDepth).
  static constexpr int GuiDepth = 50;

  PictureList iconImage;  // Entry 0 normal, entry 1 pressed.
  std::shared_ptr<Texture> currentIconImage;
  // Placement factors: as a grid rectangle, except that the top is imagey tenths of 0.56 times
  // the screen width (about the height of a 16:9 screen), not of the height: on wider screens
  // the icons sit lower.
  float imagex = 0, imagey = 0, imagew = 0, imageh = 0;
  Numeros thisTrack = Numeros::_1;  // The icon's track.

  // Pressed picture for 0.2 s, then "Track" = 2^thisTrack and "TrackLog" = thisTrack.
  Routine PistaModo();
  // Starts PistaModo (for content that binds a button of its own to it).
  void choose();

  void startUpStep() override;
  void guiPass() override;

  // Screen rectangle of the icon and its award mark.
  math::Rect iconRect() const;

 private:
  std::shared_ptr<Texture> award;
};
