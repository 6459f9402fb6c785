/*
 * Runs whole engine frames over small GUI closures and checks what they report and what they leave
 * in the overlay. A test hands a closure to a script, queues pointer events and steps the engine,
 * which calls the script's guiPass once for each pass of the frame, so one frame runs the closure
 * several times. Layout and press passes draw nothing, while Repaint passes add quads. The overlay
 * holds the last frame's quads in drawing order, so a later index lies on top. A depth set during
 * one frame orders the next, so tests that rely on depth run a frame first.
 */
#include "platform/gui/Gui.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"

namespace {

// A script whose GUI pass is whatever the test gives it.
class GuiScript : public Script {
 public:
  // May be empty, in which case a pass only sets the depth. Tests also replace it between frames
  // to change what the script shows.
  std::function<void()> draw;
  int depth = 0;
  void guiPass() override {
    // Set again in every pass, so a test can change the field between frames and the next pass
    // picks it up.
    Gui::setDepth(depth);
    if (draw) draw();
  }
};

// Makes a 4 by 2 picture with four values a pixel, 32 in all. The 2:1 shape matters to the aspect
// test below, which works out its expected rectangle from it.
std::shared_ptr<Texture> picture(const std::string& name) {
  auto t = std::make_shared<Texture>();
  t->name = name;
  t->width = 4;
  t->height = 2;
  t->pixels.assign(4 * 2 * 4, 255);
  return t;
}

// Guards the tests that count or place glyphs; without the font they are skipped instead of
// failing.
bool fontInstalled() {
  return Font::findFile("DejaVuSans.ttf").has_value();
}

// GoogleTest builds a new fixture for each TEST_F, so scripts and queued events do not carry over
// from one test to the next.
struct GuiTest : ::testing::Test {
  Engine engine;

  // Returns the component itself so a test can change its closure or depth later. The closures
  // capture the test's locals by reference while the engine is a fixture member that outlives
  // them, so no frame may run once the test body has returned.
  GuiScript& addScript(std::function<void()> draw, int depth = 0) {
    auto& script = engine.createObject("gui").addComponent<GuiScript>();
    script.draw = std::move(draw);
    script.depth = depth;
    return script;
  }
  // Only queues the event; scripts see it when the next frame runs. Events queued before the same
  // frame are handled in that frame, in order.
  void down(math::Vec2 p, int pointer = 0) {
    engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, p, pointer, false});
  }
  void up(math::Vec2 p, int pointer = 0) {
    engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseUp, p, pointer, false});
  }
  void frame() { engine.step(1.0f / 60); }
  // Refers to the overlay's own list, whose content changes with the next frame; copy it to
  // compare frames.
  const std::vector<Quad2D>& quads() { return engine.overlay().quads(); }
};

// Spans x 100 to 150 and y 100 to 140, so OtherInside at (149, 139) tests the far corner from just
// within.
const math::Rect ButtonRect{100, 100, 50, 40};
const math::Vec2 Inside{120, 120}, Outside{10, 10}, OtherInside{149, 139};

}  // namespace

TEST_F(GuiTest, AButtonReportsAPressOnceWhenPressedAndReleasedInside) {
  struct Case {
    const char* name;
    math::Vec2 pressAt, releaseAt;
    bool sameFrame;
    int presses;
  };
  const Case cases[] = {
      {"inside, then inside", Inside, OtherInside, false, 1},
      {"inside and inside in one frame", Inside, Inside, true, 1},
      {"outside, then inside", Outside, Inside, false, 0},
      {"inside, then outside", Inside, Outside, false, 0},
      {"outside, then outside", Outside, Outside, false, 0},
  };
  for (const Case& c : cases) {
    // Each case has its own engine, so a press left held by one case cannot affect the next.
    Engine fresh;
    int presses = 0;
    std::vector<GuiEventKind> reportedIn;
    auto& script = fresh.createObject("gui").addComponent<GuiScript>();
    script.draw = [&] {
      if (Gui::pictureButton(ButtonRect, nullptr)) {
        ++presses;
        // Records the pass in which the button returned true. It must be the MouseUp pass, since
        // returning true in Layout or Repaint as well would run the caller's action more than
        // once.
        reportedIn.push_back(Gui::event().kind);
      }
    };
    fresh.step(1.0f / 60);
    fresh.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, c.pressAt, 0, false});
    // When skipped, press and release are both waiting for the same step, which must still give
    // each its own pass.
    if (!c.sameFrame) fresh.step(1.0f / 60);
    fresh.queueGuiEvent(GuiEvent{GuiEventKind::MouseUp, c.releaseAt, 0, false});
    // The first step handles the release; the two after it would expose a press that is reported
    // again.
    for (int i = 0; i < 3; ++i) fresh.step(1.0f / 60);
    EXPECT_EQ(presses, c.presses) << c.name;
    for (GuiEventKind k : reportedIn) EXPECT_EQ(k, GuiEventKind::MouseUp) << c.name;
  }
}

TEST_F(GuiTest, ReleasingOnAnotherButtonPressesNeither) {
  int first = 0, second = 0;
  math::Rect other{200, 100, 50, 40};
  addScript([&] {
    if (Gui::button(ButtonRect, "one")) ++first;
    if (Gui::button(other, "two")) ++second;
  });
  frame();
  down(Inside);
  frame();
  up({220, 120});
  frame();
  // Neither count can go below zero, so a zero sum means that both are zero.
  EXPECT_EQ(first + second, 0);
  // The next full press on the second button counts for it alone.
  down({220, 120});
  up({221, 121});
  frame();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// The bottom script is added first and has depth 10, the top one has -1. The lower depth is drawn
// later, so it must be offered the press first, and a press it takes must not reach the script
// below. The button's bool result adds 1 for a press and 0 otherwise.
TEST_F(GuiTest, OnlyTheTopmostOfOverlappingButtonsTakesThePress) {
  int top = 0, bottom = 0;
  addScript([&] { bottom += Gui::pictureButton(ButtonRect, nullptr); }, 10);
  addScript([&] { top += Gui::pictureButton(ButtonRect, nullptr); }, -1);
  frame();  // The scripts set their depths.
  down(Inside);
  up(Inside);
  frame();
  EXPECT_EQ(top, 1);
  EXPECT_EQ(bottom, 0);
}

// The hold is kept per pointer. Pointer 2 is released first and presses only the right button; the
// left one stays held by pointer 1 until that finger lifts.
TEST_F(GuiTest, TwoFingersPressTwoButtonsIndependently) {
  int left = 0, right = 0;
  math::Rect other{200, 100, 50, 40};
  addScript([&] {
    left += Gui::pictureButton(ButtonRect, nullptr);
    right += Gui::pictureButton(other, nullptr);
  });
  frame();
  down(Inside, 1);
  down({220, 120}, 2);
  frame();
  up({221, 121}, 2);
  frame();
  EXPECT_EQ(right, 1);
  EXPECT_EQ(left, 0);
  up(Inside, 1);
  frame();
  EXPECT_EQ(left, 1);
}

TEST_F(GuiTest, LowerDepthDrawsLaterAcrossScripts) {
  auto under = picture("under"), over = picture("over");
  auto& a = addScript([&] { Gui::drawTexture({0, 0, 10, 10}, over); }, -5);
  auto& b = addScript([&] { Gui::drawTexture({0, 0, 10, 10}, under); }, 10);
  frame();
  // The first frame only makes the depths known; the second is the first one ordered by them.
  frame();
  ASSERT_EQ(quads().size(), 2u);
  EXPECT_EQ(quads()[0].texture, under);
  EXPECT_EQ(quads()[1].texture, over);
  a.depth = 20;
  b.depth = 0;
  frame();  // The new depths order the next frame.
  frame();
  ASSERT_EQ(quads().size(), 2u);
  EXPECT_EQ(quads()[0].texture, over);
  EXPECT_EQ(quads()[1].texture, under);
}

TEST_F(GuiTest, DrawsOnlyInRepaintPasses) {
  std::vector<size_t> sizes;
  auto tex = picture("t");
  addScript([&] {
    // Measured within the pass, because the overlay may already hold quads when the closure
    // starts. The difference is what this pass alone added.
    size_t before = engine.overlay().quads().size();
    Gui::drawTexture({0, 0, 10, 10}, tex);
    Gui::pictureButton({20, 0, 10, 10}, tex);
    Gui::label({40, 0, 10, 10}, tex);
    sizes.push_back(engine.overlay().quads().size() - before);
  });
  frame();
  down(Outside);
  frame();
  // Layout and press passes draw nothing; the Repaint passes draw all three.
  EXPECT_EQ(sizes, (std::vector<size_t>{0, 3, 0, 0, 3}));
}

TEST_F(GuiTest, TexturesStretchOverTheirRectangleTintedByTheGuiColour) {
  auto tex = picture("t");
  math::Color half{1, 0.5f, 1, 0.5f};
  addScript([&] {
    Gui::setColor(half);
    Gui::drawTexture({5, 6, 70, 80}, tex);
  });
  frame();
  ASSERT_EQ(quads().size(), 1u);
  EXPECT_EQ(quads()[0].rect, (math::Rect{5, 6, 70, 80}));
  // The unit rectangle means that the whole picture is used, however large the target is.
  EXPECT_EQ(quads()[0].uv, (math::Rect{0, 0, 1, 1}));
  EXPECT_EQ(quads()[0].color, half);
  EXPECT_FALSE(quads()[0].alphaOnly);
}

TEST_F(GuiTest, TheGuiColourStaysUntilChangedAcrossScriptsAndFrames) {
  auto tex = picture("t");
  bool setIt = true;
  addScript(
      [&] {
        // Runs in the very first pass only, so the quad checked after the second frame can get its
        // alpha of 0.25 only from a colour kept between scripts and frames.
        if (setIt) Gui::setColor({1, 1, 1, 0.25f});
        setIt = false;
      },
      10);
  addScript([&] { Gui::drawTexture({0, 0, 1, 1}, tex); }, 0);
  frame();
  frame();
  ASSERT_EQ(quads().size(), 1u);
  EXPECT_EQ(quads()[0].color.a, 0.25f) << "set once by another script, a frame ago";
}

TEST_F(GuiTest, LabelsDrawGlyphsColouredByTagsAndTheGuiColour) {
  if (!fontInstalled()) GTEST_SKIP() << "DejaVuSans.ttf not installed (fonts-dejavu-core)";
  addScript([&] {
    Gui::setColor({1, 1, 1, 0.5f});
    Gui::label({10, 10, 250, 55}, "<color=#FF0000>R</color>W");
  });
  frame();
  // One quad for each visible letter, R and W; the tags themselves produce none.
  ASSERT_EQ(quads().size(), 2u);
  for (auto& q : quads()) {
    EXPECT_TRUE(q.alphaOnly);
    EXPECT_NE(q.texture, nullptr);
    EXPECT_GE(q.rect.x, 10 + Gui::skin().label.padding.left);
  }
  // The tag's colour is multiplied by the GUI colour: opaque red at half alpha gives (1, 0, 0,
  // 0.5).
  EXPECT_EQ(quads()[0].color, (math::Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(quads()[1].color, (math::Color{1, 1, 1, 0.5f}));
  EXPECT_LT(quads()[0].rect.x, quads()[1].rect.x);
}

TEST_F(GuiTest, AChangedLabelPaddingMovesTheNextPassesText) {
  if (!fontInstalled()) GTEST_SKIP() << "DejaVuSans.ttf not installed (fonts-dejavu-core)";
  // A separate skin made from the built-in one, so the padding written during the passes goes to
  // this object.
  auto skin = std::make_shared<GuiSkin>(GuiSkin::builtIn());
  float padding = 8;
  std::vector<float> firstGlyphX;
  addScript([&] {
    Gui::setSkin(skin);
    size_t before = engine.overlay().quads().size();
    Gui::label({10, 10, 250, 55}, "Takedown");
    // Only a Repaint pass adds quads, so this stores one position a frame. The first frame draws
    // with 8, the second with 65, and the text moves by 57, give or take a pixel of rounding.
    if (engine.overlay().quads().size() > before)
      firstGlyphX.push_back(engine.overlay().quads()[before].rect.x);
    // As the popup does: the padding is changed after the label is drawn.
    Gui::skin().label.padding.left = padding;
  });
  frame();
  padding = 65;
  frame();
  // Each frame's Layout pass leaves the padding that its Repaint pass then draws with.
  ASSERT_EQ(firstGlyphX.size(), 2u);
  EXPECT_NEAR(firstGlyphX[1] - firstGlyphX[0], 65 - 8, 1);
}

TEST_F(GuiTest, RichTextOffDrawsTagsAsTyped) {
  if (!fontInstalled()) GTEST_SKIP() << "DejaVuSans.ttf not installed (fonts-dejavu-core)";
  GuiStyle style = GuiStyle::none();
  style.richText = false;
  addScript([&] { Gui::label({0, 0, 500, 50}, "<b>x</b>", style); });
  frame();
  // "<b>x</b>" has 3 + 1 + 4 = 8 characters, each drawn as one glyph.
  EXPECT_EQ(quads().size(), 8u);
}

TEST_F(GuiTest, AHeldButtonShowsItsActiveLook) {
  // Starting from an empty style with an empty text leaves the background as the only quad, so its
  // colour alone tells which look was used.
  GuiStyle style = GuiStyle::none();
  style.normal.backgroundColor = {0, 0, 1, 1};
  style.active.backgroundColor = {1, 0, 0, 1};
  addScript([&] { Gui::button(ButtonRect, "", style); });
  frame();
  ASSERT_EQ(quads().size(), 1u);
  EXPECT_EQ(quads()[0].color, style.normal.backgroundColor);
  down(Inside);
  frame();
  ASSERT_EQ(quads().size(), 1u);
  EXPECT_EQ(quads()[0].color, style.active.backgroundColor);
  // A release outside reports no press but must still end the hold, or the active look would stay.
  up(Outside);
  frame();
  EXPECT_EQ(quads()[0].color, style.normal.backgroundColor);
}

// The release arrives while no button is drawn that could claim it. The hold must be dropped
// anyway, otherwise the button would come back looking pressed.
TEST_F(GuiTest, APressNoButtonTookBackDoesNotLeaveItHeld) {
  GuiStyle style = GuiStyle::none();
  style.normal.backgroundColor = {0, 0, 1, 1};
  style.active.backgroundColor = {1, 0, 0, 1};
  bool drawButton = true;
  addScript([&] {
    if (drawButton) Gui::button(ButtonRect, "", style);
    Gui::label({0, 0, 1, 1}, "");
  });
  frame();
  down(Inside);
  frame();
  drawButton = false;  // The screen changes between the press and the release.
  up(Inside);
  frame();
  drawButton = true;
  frame();
  ASSERT_EQ(quads().size(), 1u);
  EXPECT_EQ(quads()[0].color, style.normal.backgroundColor);
}

TEST_F(GuiTest, PicturesInStylesKeepTheirAspectInsideThePadding) {
  auto wide = picture("wide");  // 4 x 2
  GuiStyle style = GuiStyle::none();
  style.padding = {10, 10, 10, 10};
  style.alignment = TextAnchor::MiddleCenter;
  addScript([&] { Gui::box({0, 0, 120, 120}, wide, style); });
  frame();
  ASSERT_EQ(quads().size(), 1u);
  // The padding leaves 100 by 100 at (10, 10). A 2:1 picture fits there as 100 by 50, and centring
  // puts it at y = 10 + (100 - 50) / 2 = 35.
  EXPECT_EQ(quads()[0].rect, (math::Rect{10, 35, 100, 50}));
}

TEST_F(GuiTest, GridRectanglesDivideTheScreenBeforeTheFactors) {
  struct Case {
    math::Vec2 screen;
    float fx, fy, fw, fh;
    math::Rect expected;
  };
  const Case cases[] = {
      {{1280, 720}, 1, 2, 3, 4, {128, 144, 480, 360}},
      {{1285, 725}, 1, 2, 3, 4, {128, 144, 480, 360}},
      {{800, 480}, 0.5f, 9, 1.5f, 0, {40, 432, 150, 0}},
  };
  math::Rect got;
  auto& script = addScript({});
  frame();
  for (const Case& c : cases) {
    engine.setScreenSize(c.screen);
    script.draw = [&] { got = Gui::gridRect(c.fx, c.fy, c.fw, c.fh); };
    frame();
    EXPECT_EQ(got, c.expected) << c.screen.x << "x" << c.screen.y;
  }
  script.draw = [&] { got = Gui::screenRect(); };
  frame();
  // The size set by the last case is still in force.
  EXPECT_EQ(got, (math::Rect{0, 0, 800, 480}));
}
