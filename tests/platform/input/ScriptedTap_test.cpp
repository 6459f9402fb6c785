// Scripted presses: the "FIRST-LAST tap X Y" line form of input files, and taps pressing the
// immediate-mode GUI and the retained interface in a headless engine.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/gui/Gui.hpp"
#include "platform/gui/UiButton.hpp"
#include "platform/gui/UiCanvas.hpp"
#include "platform/gui/UiElement.hpp"
#include "platform/input/Input.hpp"

namespace {

TEST(ScriptedTapLines, GoodLinesGiveTheirFramesAndPoint) {
  struct Case {
    const char* line;
    uint64_t first, last;
    math::Vec2 tap;
    size_t keys;
  };
  // The key count covers names on both sides of the tap: "Left tap 0.125 0.875 X" gives two. A
  // lone frame number is a span whose first and last are equal, the word tap matches in capitals
  // too, and both ends of the range 0 to 1 are accepted.
  const Case cases[] = {
      {"10-12 tap 0.5 0.25", 10, 12, {0.5f, 0.25f}, 0},
      {"7 tap 0 1", 7, 7, {0, 1}, 0},
      {"0-3 TAP 1 0 # corner", 0, 3, {1, 0}, 0},
      {"4-9 Left tap 0.125 0.875 X", 4, 9, {0.125f, 0.875f}, 2},
      {"  20-30   tap   .95   6e-2  ", 20, 30, {0.95f, 0.06f}, 0},
  };
  for (const Case& c : cases) {
    auto spans = parseInputScript(c.line, "in.txt");
    // This must stop the test on failure, because the checks below index the first span; the same
    // goes for the tap, which is dereferenced.
    ASSERT_EQ(spans.size(), 1u) << c.line;
    EXPECT_EQ(spans[0].first, c.first) << c.line;
    EXPECT_EQ(spans[0].last, c.last) << c.line;
    ASSERT_TRUE(spans[0].tap) << c.line;
    EXPECT_FLOAT_EQ(spans[0].tap->x, c.tap.x) << c.line;
    EXPECT_FLOAT_EQ(spans[0].tap->y, c.tap.y) << c.line;
    EXPECT_EQ(spans[0].keys.size(), c.keys) << c.line;
  }
  // Taps one after the other, touching but not overlapping, are fine.
  EXPECT_EQ(parseInputScript("0-4 tap 0.1 0.1\n5-9 tap 0.2 0.2\n", "in.txt").size(), 2u);
}

TEST(ScriptedTapLines, BadLinesNameTheFileTheLineAndTheFault) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"10-12 tap", "in.txt:1: tap needs two numbers, X and Y"},
      {"10-12 tap 0.5", "in.txt:1: tap needs two numbers, X and Y"},
      {"# first\n10-12 tap 0.5 half", "in.txt:2: tap needs two numbers, X and Y"},
      {"10-12 tap 0.5 0.5x", "in.txt:1: tap needs two numbers, X and Y"},
      {"10-12 tap nan 0.5", "in.txt:1: tap needs two numbers, X and Y"},
      {"10-12 tap 0.5 inf", "in.txt:1: tap needs two numbers, X and Y"},
      {"10-12 tap 1.01 0.5", "in.txt:1: tap X and Y are fractions of the screen, from 0 to 1"},
      {"10-12 tap 0.5 -0.1", "in.txt:1: tap X and Y are fractions of the screen, from 0 to 1"},
      {"10-12 tap 640 360", "in.txt:1: tap X and Y are fractions of the screen, from 0 to 1"},
      {"10-12 tap 0.1 0.1 tap 0.2 0.2", "in.txt:1: one tap per line"},
      {"0 Left\n10-12 tap 0.1 0.1\n\n12-14 tap 0.2 0.2",
       "in.txt:4: tap overlaps the tap of line 2 (one press at a time)"},
      {"12-14 tap 0.2 0.2\n0-20 tap 0.1 0.1",
       "in.txt:2: tap overlaps the tap of line 1 (one press at a time)"},
      {"12-10 tap 0.2 0.2", "in.txt:1: frame range \"12-10\" ends before it starts"},
      {"10-12 tap 0.2 0.2 Banana", "in.txt:1: unknown key \"Banana\""},
      {"10-12", "in.txt:1: a span needs keys, accel or tap"},
  };
  for (const Case& c : cases) {
    try {
      parseInputScript(c.text, "in.txt");
      // Reached only when parsing succeeds. It records a failure without leaving the loop, so the
      // remaining cases still run.
      ADD_FAILURE() << "no error for \"" << c.text << "\"";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.text;
    }
  }
}

// A screen drawn by a script: one immediate-mode picture button.
class PictureScreen : public Script {
 public:
  math::Rect rect;
  std::shared_ptr<Texture> picture = std::make_shared<Texture>();
  std::vector<uint64_t> pressedOnFrames;
  void guiPass() override {
    // The frame counter has already moved on when the GUI pass runs, so one is taken off to get
    // the script's own frame number.
    if (Gui::pictureButton(rect, picture)) pressedOnFrames.push_back(engine().time.frameCount - 1);
  }
};

// A headless engine whose input is an input script; frame i polls the script's frame i.
struct TapEngine {
  Engine engine;
  explicit TapEngine(const std::string& script, math::Vec2 screen = {1280, 720}) {
    // The size is in place before the first frame is polled, as taps are given in fractions and
    // come out as pixels of this screen.
    engine.setScreenSize(screen);
    engine.input.setSource(
        std::make_unique<ScriptedInput>(parseInputScript(script, "taps.txt"), &engine));
  }
  // Afterwards the last frame polled is frames - 1. The counter only rises, so calls on one engine
  // must ask for growing numbers; a smaller one steps nothing.
  void runTo(uint64_t frames) {
    while (engine.time.frameCount < frames) engine.step(1.0f / 60);
  }
};

TEST(ScriptedTap, HoldsTheTouchAndTheMouseFromFirstToLastAndLiftsOnTheNextFrame) {
  TapEngine t("10-12 tap 0.25 0.5\n", {800, 600});
  struct Frame {
    uint64_t frame;
    bool held, pressed, touched, began, ended;
  };
  // Frame 13 is the telling row: the button is already up, yet the touch is still listed once,
  // marked as ended. Frame 14 then has no touch at all.
  const Frame table[] = {
      {9, false, false, false, false, false}, {10, true, true, true, true, false},
      {11, true, false, true, false, false},  {12, true, false, true, false, false},
      {13, false, false, true, false, true},  {14, false, false, false, false, false},
  };
  for (const Frame& f : table) {
    // One more than the row's frame, so that this frame itself has been polled when the checks
    // read the input.
    t.runTo(f.frame + 1);
    const Input& in = t.engine.input;
    EXPECT_EQ(in.button("Fire1"), f.held) << f.frame;
    EXPECT_EQ(in.state().mouseHeld, f.held) << f.frame;
    EXPECT_EQ(in.buttonPressed("Fire1"), f.pressed) << f.frame;
    ASSERT_EQ(in.touches().size(), f.touched ? 1u : 0u) << f.frame;
    if (f.touched) {
      EXPECT_EQ(in.touches()[0].id, 0) << f.frame;
      EXPECT_EQ(in.touches()[0].began, f.began) << f.frame;
      EXPECT_EQ(in.touches()[0].ended, f.ended) << f.frame;
      // The tap at 0.25 0.5 on an 800 by 600 screen is 0.25 * 800 = 200 across and 0.5 * 600 = 300
      // down.
      EXPECT_EQ(in.touches()[0].position.x, 200) << f.frame;
      EXPECT_EQ(in.touches()[0].position.y, 300) << f.frame;
    }
    // Before frame 10 no tap has placed the mouse, so its position is left unchecked. After the
    // lift it is expected to stay where the tap was.
    if (f.frame >= 10) {
      EXPECT_EQ(in.mousePosition().x, 200) << f.frame;
      EXPECT_EQ(in.mousePosition().y, 300) << f.frame;
    }
  }
}

TEST(ScriptedTap, PressesAnImmediateModePictureButtonOncePerTapAtTheCurrentScreenSize) {
  struct Case {
    math::Vec2 screen;
    math::Rect button;
  };
  // The same taps at the button's centre on two screen sizes; a tap beside it presses nothing.
  const Case cases[] = {{{1280, 720}, {1184, 14.4f, 64, 64}}, {{640, 360}, {592, 7.2f, 32, 32}}};
  for (const Case& c : cases) {
    // On the wide screen 0.95 * 1280 = 1216 and 0.064 * 720 = 46.08, next to the button's centre
    // at 1216, 46.4. The small screen halves all of these.
    TapEngine t("10-12 tap 0.95 0.064\n30 tap 0.95 0.064\n50-52 tap 0.5 0.5\n", c.screen);
    auto& screen = t.engine.createObject("Screen").addComponent<PictureScreen>();
    screen.rect = c.button;
    t.runTo(60);
    // The button reports on the lift, one frame after the span's last: 12 + 1 = 13 and 30 + 1 =
    // 31. The third tap is over by frame 60 and adds nothing.
    EXPECT_EQ(screen.pressedOnFrames, (std::vector<uint64_t>{13, 31})) << c.screen.x;
  }
}

TEST(ScriptedTap, PressesARetainedButtonOncePerTap) {
  // The last tap lands away from the button and must leave the list of clicks unchanged.
  TapEngine t("5-8 tap 0.5 0.5\n9-11 tap 0.5 0.5\n20 tap 0.1 0.1\n");
  SceneObject& canvasObject = t.engine.createObject("Canvas");
  canvasObject.addComponent<UiCanvas>();
  SceneObject& buttonObject = t.engine.createObject("Button", &canvasObject);
  auto& element = buttonObject.addComponent<UiElement>();
  // Anchors and pivot at one half put the button's middle on the canvas's middle, where the first
  // two taps land.
  element.anchorMin = element.anchorMax = element.pivot = {0.5f, 0.5f};
  element.sizeDelta = {200, 100};
  auto& button = buttonObject.addComponent<UiButton>();
  std::vector<uint64_t> clicks;
  // Subtracts one for the same reason as the picture screen: clicks are compared with the script's
  // frame numbers.
  button.addListener([&] { clicks.push_back(t.engine.time.frameCount - 1); });
  t.runTo(30);
  // The second tap starts on the frame the first lifts: two presses, each released once.
  EXPECT_EQ(clicks, (std::vector<uint64_t>{9, 12}));
}

}  // namespace
