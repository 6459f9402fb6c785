/*
 * Checks which level buttons can be pressed and which completion marks show for a given set of won
 * tracks, and what choosing a level stores. The won tracks are one number in the store with bit n
 * set for track n. LevelMode compares that number with each button's SelectTrack when the page
 * runs its first frame, so the number has to be stored before the page is built.
 */
#include "ui/LevelMode.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/UiButton.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"
#include "ui/SelectTrack.hpp"

namespace {

// A level page with buttons for tracks 1 to 4, each requiring the track before it (track 1
// nothing), and one of track 0 requiring track 3; each button's completion mark comes first.
struct LevelPage {
  SceneObject& page;
  std::vector<UiButton*> buttons;
  std::vector<SceneObject*> marks;

  explicit LevelPage(Engine& e) : page(e.createObject("LevelSelection")) {
    LevelMode& mode = page.addComponent<LevelMode>();
    // Pairs of a track and the track it requires; their order gives the button numbers used in the
    // cases.
    const std::pair<int, int> tracks[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 3}};
    for (auto [track, requirement] : tracks) {
      SceneObject& b = e.createObject("Track" + std::to_string(track), &page);
      SelectTrack& s = b.addComponent<SelectTrack>();
      s.thisTrack = static_cast<Numeros>(track);
      s.requisito = static_cast<Numeros>(requirement);
      buttons.push_back(&b.addComponent<UiButton>());
      marks.push_back(&e.createObject("Done", &b));
      e.createObject("Label", &b);
      mode.btn.push_back(&b);
    }
  }
};

using Levels = GameTest;

}  // namespace

TEST_F(Levels, UsableButtonsAndCompletionMarksFollowTheWonTracks) {
  struct Case {
    const char* what;
    int completa;  // -1: never written.
    std::vector<bool> usable, marked;
  };
  // In the second case 1 + 8 sets bits 0 and 3. Tracks 4 and 0 require track 3 and open; tracks 2
  // and 3 stay shut, as 1 and 2 are not won. With no number stored, track 0 still counts as won,
  // which opens track 1.
  const Case cases[] = {
      {"first run", -1, {true, false, false, false, false}, {false, false, false, false, true}},
      {"track 3 won", 1 + 8, {true, false, false, true, true}, {false, false, true, false, true}},
      {"tracks 1 and 2 won",
       1 + 2 + 4,
       {true, true, true, false, false},
       {true, true, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The key is not removed between cases, so the one without it has to come first.
    if (c.completa >= 0) engine.store().setInt(names::Completa, c.completa);
    LevelPage levels(engine);
    frames(1);
    for (size_t i = 0; i < c.usable.size(); ++i) {
      EXPECT_EQ(levels.buttons[i]->interactable, c.usable[i]) << "button " << i;
      EXPECT_EQ(levels.marks[i]->activeFlag(), c.marked[i]) << "button " << i;
    }
    engine.destroyNow(levels.page);
  }
}

TEST_F(Levels, ChoosingALevelStoresItsBitThenItsNumber) {
  SceneObject& b = engine.createObject("Track12");
  SelectTrack& s = b.addComponent<SelectTrack>();
  for (int n : {1, 3, 12}) {
    s.thisTrack = static_cast<Numeros>(n);
    s.OpenLevel();
    // Track 12 gives 1 << 12, which is 4096, beside the plain number 12.
    EXPECT_EQ(engine.store().getInt(names::Track, -1), 1 << n) << n;
    EXPECT_EQ(engine.store().getInt(names::TrackLog, -1), n) << n;
  }
}
