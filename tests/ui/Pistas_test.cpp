/*
 * Opens a single track icon in a test engine, presses it and checks what it draws and what it
 * writes to the saved store. A press swaps the picture at once, and the chosen track reaches the
 * store only after 0.2 s, so cases count frames at 60 a second. Drawing is judged by the overlay's
 * quads, looked up by texture, and the award depends on a bit of the stored "completa" value.
 */
#include "ui/Pistas.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "platform/gui/Gui.hpp"
#include "tests/ui/classic_menu_fixture.hpp"
#include "ui/Menu.hpp"

namespace {

// One track icon on a 1280 x 720 screen, with an "award" resource of its own.
struct TrackIcon : ClassicMenuTest {
  Pistas* icon = nullptr;
  std::shared_ptr<Texture> award = Texture::solid(2, 2, {1, 0.8f, 0, 1});

  // The resource goes in before an icon exists, because open() already runs the icon's first
  // frame.
  TrackIcon() { engine.assets.put<Texture>(names::AwardIcon, award); }
  // Without `completa` the key is left as it is, so a value from an earlier call in the same test
  // stays in force.
  void open(Numeros track, std::optional<int32_t> completa = std::nullopt) {
    if (completa) engine.store().setInt(names::Completa, *completa);
    icon = &engine.createObject("Track").addComponent<Pistas>();
    icon->iconImage = pictures();
    icon->imagex = 2.3125f, icon->imagey = 1.15f, icon->imagew = 1.1f, icon->imageh = 1.9556f;
    icon->thisTrack = track;
    frames(1);
  }
  // The quad that drew `t` in the last frame; null when none did.
  const Quad2D* quadOf(const std::shared_ptr<Texture>& t) {
    // The result points into the overlay's own list, so read it before running another frame.
    for (const Quad2D& q : engine.overlay().quads())
      if (q.texture == t) return &q;
    return nullptr;
  }
};

}  // namespace

TEST_F(TrackIcon, ATapShowsThePressedIconThenChoosesTheTrackAFifthOfASecondLater) {
  struct Case {
    Numeros track;
    int32_t bit;
  };
  // The store gets the track twice: as the bit 1 << track under Track and as the plain number
  // under TrackLog. Track 3 gives 8 and 3.
  for (const Case& c : {Case{Numeros::_1, 2}, Case{Numeros::_3, 8}, Case{Numeros::_12, 4096}}) {
    open(c.track);
    // Both keys go back to 0 so that the check before the delay ends can't be met, or spoiled, by
    // the previous case.
    engine.store().setInt(names::Track, 0);
    engine.store().setInt(names::TrackLog, 0);
    press(icon->iconRect());
    EXPECT_EQ(icon->currentIconImage, icon->iconImage[1]);
    frames(10);  // 0.18 s on.
    EXPECT_EQ(engine.store().getInt(names::Track, -1), 0) << c.bit;
    frames(3);
    EXPECT_EQ(engine.store().getInt(names::Track, -1), c.bit);
    EXPECT_EQ(engine.store().getInt(names::TrackLog, -1), static_cast<int>(c.track));
    EXPECT_EQ(icon->currentIconImage, icon->iconImage[0]);
    engine.destroyNow(icon->sceneObject());
  }
}

TEST_F(TrackIcon, ChoosingATrackLeavesTheSubMenuAndTheSceneAsTheyAre) {
  open(Numeros::_2);
  Menu::subMenu = 3;
  // Calls the choice directly, without a press; it still needs the 0.2 s, which 13 frames cover.
  icon->choose();
  frames(13);
  EXPECT_EQ(engine.store().getInt(names::TrackLog, -1), 2);
  EXPECT_EQ(Menu::subMenu, 3);
  EXPECT_EQ(openScene(), "Race");
}

TEST_F(TrackIcon, TheAwardShowsOverTheFadedIconOnceTheTracksBitIsWon) {
  struct Case {
    std::optional<int32_t> completa;
    Numeros track;
    bool award;
  };
  // The rows without a value must stay first, since later rows write "completa" and nothing
  // removes it. A track is won when its bit is set: 6 is 2 + 4, so it covers tracks 1 and 2 but
  // not 3, and 4095 holds bits 0 to 11, just short of track 12.
  const Case cases[] = {
      {std::nullopt, Numeros::_0, true},  // "completa" reads 1: track 0 always shows it.
      {std::nullopt, Numeros::_1, false},
      {2, Numeros::_1, true},
      {6, Numeros::_2, true},
      {6, Numeros::_3, false},
      {8, Numeros::_3, true},
      {1, Numeros::_0, true},
      {4096, Numeros::_12, true},
      {4095, Numeros::_12, false},
  };
  for (const Case& c : cases) {
    open(c.track, c.completa);
    const Quad2D* faded = quadOf(icon->iconImage[0]);
    ASSERT_NE(faded, nullptr);
    EXPECT_FLOAT_EQ(faded->color.a, 0.25f);
    const Quad2D* mark = quadOf(award);
    EXPECT_EQ(mark != nullptr, c.award) << static_cast<int>(c.track);
    if (mark) {
      EXPECT_FLOAT_EQ(mark->color.a, 1);  // The GUI colour is back after the faded icon.
      EXPECT_EQ(mark->rect.y, faded->rect.y);
    }
    engine.destroyNow(icon->sceneObject());
    frames(1);
  }
}

TEST_F(TrackIcon, TheIconsTopIsMeasuredInTenthsOf056TimesTheScreenWidth) {
  struct Case {
    float w, h;
    float left, top, width, height;
  };
  // Left is in tenths of the width, and the size is in eighths of each side. The eighth is a whole
  // number of pixels: 2340 / 8 is taken as 292, not 292.5, so the width is 1.1 x 292 = 321.2.
  const Case cases[] = {
      // 1.15 x 1280 x 0.056 = 82.43, where tenths of the height would give 82.8.
      {1280, 720, 296, 82.432f, 176, 176.0040f},
      // 1.15 x 2340 x 0.056 = 150.70, where tenths of the height would give 124.2.
      {2340, 1080, 541.125f, 150.696f, 321.2f, 264.006f},
      // A tall screen: the top follows the width all the same.
      {720, 1280, 166.5f, 46.368f, 99, 312.896f},
  };
  open(Numeros::_1);
  for (const Case& c : cases) {
    // No frame runs after the resize, so iconRect() has to work from the present screen size on
    // every call.
    engine.setScreenSize({c.w, c.h});
    const math::Rect r = icon->iconRect();
    EXPECT_NEAR(r.x, c.left, 1e-2) << c.w;
    EXPECT_NEAR(r.y, c.top, 1e-2) << c.w;
    EXPECT_NEAR(r.width, c.width, 1e-2) << c.w;
    EXPECT_NEAR(r.height, c.height, 1e-2) << c.w;
  }
}

TEST_F(TrackIcon, IconsLieOverTheCareerScreensBackgroundAndTakeItsPresses) {
  Menu& menu = engine.createObject("Menu").addComponent<Menu>();
  menu.pistasFondoScreen = Texture::solid(2, 2, {0, 1, 0, 1});
  menu.pistasFondox = 0, menu.pistasFondoy = 0, menu.pistasFondow = 8, menu.pistasFondoh = 8;
  open(Numeros::_1);
  Menu::subMenu = 3;
  frames(2);
  const auto& quads = engine.overlay().quads();
  // The list's size stands for "not found", which the two ASSERT_LT lines rely on.
  size_t background = quads.size(), iconAt = quads.size();
  for (size_t i = 0; i < quads.size(); ++i) {
    if (quads[i].texture == menu.pistasFondoScreen) background = i;
    if (quads[i].texture == icon->iconImage[0]) iconAt = i;
  }
  ASSERT_LT(background, quads.size());
  ASSERT_LT(iconAt, quads.size());
  EXPECT_LT(background, iconAt);  // Drawn later, so on top.
  press(icon->iconRect());
  EXPECT_EQ(icon->currentIconImage, icon->iconImage[1]);
}

TEST_F(TrackIcon, AMissingAwardResourceIsNamedOnce) {
  // Removes the award that the fixture registered. Track 0 counts as won when "completa" is unset,
  // so the icon does need the picture here.
  engine.assets.clear();
  open(Numeros::_0);
  EXPECT_TRUE(loggedLine("error: /Track: Pistas: no picture resource \"award\""));
  EXPECT_EQ(quadOf(icon->iconImage[0])->color.a, 0.25f);
}
