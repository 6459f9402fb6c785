/*
 * Checks the retained UI: elements placed under a canvas, the images, texts and buttons on them,
 * and the bindings a button calls. The fixture builds an engine with one canvas; tests hang
 * elements under it, step frames, and read either the overlay's quads or the effects of presses.
 * Placement starts from the parent's rectangle and the canvas scale, drawing follows the object
 * tree, and presses go to whatever lies on top. The binding tests use a small registered script as
 * their target, first built in code and then loaded from JSON. Unless a test changes the screen
 * size, the canvas scale is 1 and element units equal pixels.
 */
#include "platform/gui/UiCanvas.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/gui/UiBinding.hpp"
#include "platform/gui/UiButton.hpp"
#include "platform/gui/UiElement.hpp"
#include "platform/gui/UiImage.hpp"
#include "platform/gui/UiText.hpp"
#include "platform/input/TouchControls.hpp"

namespace {

// A script with public operations for buttons to call.
class MenuTarget : public Script {
 public:
  int total = 0;
  // Kept in call order, so tests can check the order of bindings as well as their effect.
  std::vector<std::string> calls;
  void Open() { calls.push_back("Open"); }
  void Add(int n) {
    total += n;
    calls.push_back("Add");
  }
};

// Initialising this constant registers the script before the tests run. Bindings and scene files
// find the type and its operations by these strings, so a name not listed here, such as "Close",
// cannot be called.
const bool menuTargetRegistered = registerType<MenuTarget>("MenuTarget", [](auto& t) {
  t.operation("Open", &MenuTarget::Open).operation("Add", &MenuTarget::Add);
});

std::shared_ptr<Texture> picture(const std::string& name) {
  auto t = std::make_shared<Texture>();
  t->name = name;
  t->width = t->height = 1;
  t->pixels.assign(4, 255);
  return t;
}

// Allows a hundredth of a pixel on each side, since anchors, pivots and scales are worked out in
// floating point.
bool near(math::Rect a, math::Rect b) {
  return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f &&
         std::abs(a.width - b.width) < 0.01f && std::abs(a.height - b.height) < 0.01f;
}

std::string show(math::Rect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
         ", " + std::to_string(r.height) + ")";
}

// Members are initialised in the order they are declared: the engine must exist before the object,
// and the object before its canvas. The two references point to things that the engine created.
struct UiTest : ::testing::Test {
  Engine engine;
  SceneObject& root = engine.createObject("Canvas");
  UiCanvas& canvas = root.addComponent<UiCanvas>();

  // A null parent means the canvas object. With anchors and pivot at zero, the position is the
  // offset of the element's top-left corner from that of its parent, and sizeDelta is its full
  // size. Returns the object so that the caller can add what is drawn or pressed.
  SceneObject& add(const std::string& name, SceneObject* parent, math::Vec2 position,
                   math::Vec2 size) {
    SceneObject& o = engine.createObject(name, parent ? parent : &root);
    auto& e = o.addComponent<UiElement>();
    e.anchorMin = e.anchorMax = e.pivot = {0, 0};
    e.anchoredPosition = position;
    e.sizeDelta = size;
    return o;
  }
  // Queues press and release together and runs the frame that handles both, so callers can check
  // the effect at once.
  void click(math::Vec2 at, int pointer = 0) {
    engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, at, pointer, false});
    engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseUp, at, pointer, false});
    frame();
  }
  void frame() { engine.step(1.0f / 60); }
  const std::vector<Quad2D>& quads() { return engine.overlay().quads(); }
};

}  // namespace

// The size is the anchor span times the parent's size plus the scaled sizeDelta, and the pivot
// decides which point of the result sits at the offset position. For the pinned centre, the anchor
// lies at (300, 150), and half of 60 by 30 is taken off, giving (270, 135). For the stretched
// case, the width is 400 - 20 = 380, centred on 300, so x is 110. The scale applies to offsets and
// sizes, not to the parent's rectangle, which is already in pixels.
TEST(UiElement, PlacesItsRectangleByAnchorsPivotAndOffsets) {
  struct Case {
    const char* name;
    math::Vec2 anchorMin, anchorMax, pivot, position, size;
    float scale;
    math::Rect expected;
  };
  const math::Rect parent{100, 50, 400, 200};
  const Case cases[] = {
      {"pinned top-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {60, 30}, 1, {110, 70, 60, 30}},
      {"pinned centre",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {60, 30},
       1,
       {270, 135, 60, 30}},
      {"pinned bottom-right, pivot at its corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {-5, -5},
       {60, 30},
       1,
       {435, 215, 60, 30}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-20, -10},
       1,
       {110, 55, 380, 190}},
      {"stretched across the top",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 4},
       {0, 40},
       1,
       {100, 54, 400, 40}},
      {"scaled offsets and sizes",
       {0, 0},
       {0, 0},
       {0, 0},
       {10, 20},
       {60, 30},
       2,
       {120, 90, 120, 60}},
  };
  for (const Case& c : cases) {
    UiElement e;
    e.anchorMin = c.anchorMin;
    e.anchorMax = c.anchorMax;
    e.pivot = c.pivot;
    e.anchoredPosition = c.position;
    e.sizeDelta = c.size;
    math::Rect got = e.rectIn(parent, c.scale);
    EXPECT_TRUE(near(got, c.expected)) << c.name << ": " << show(got);
  }
}

// The reference is 1280 by 720. A match of 0 follows the width ratio and 1 the height ratio;
// values between blend them by powers, not by a plain average. At 2560 by 720 the ratios are 2 and
// 1, so a match of 0.5 gives the square root of 2, about 1.414, where an average would give 1.5.
TEST_F(UiTest, TheCanvasScalesItsReferenceResolutionToTheScreen) {
  struct Case {
    math::Vec2 screen;
    float match;
    float scale;
  };
  const Case cases[] = {
      {{1280, 720}, 0.5f, 1},
      {{2560, 1440}, 0.5f, 2},
      {{2560, 720}, 0, 2},
      {{2560, 720}, 1, 1},
      {{2560, 720}, 0.5f, std::sqrt(2.0f)},
      {{640, 720}, 0, 0.5f},
  };
  for (const Case& c : cases) {
    engine.setScreenSize(c.screen);
    canvas.matchWidthOrHeight = c.match;
    // No frame runs in between, so the scale must follow a new screen size or match at once.
    EXPECT_NEAR(canvas.scale(), c.scale, 1e-4f)
        << c.screen.x << "x" << c.screen.y << " " << c.match;
  }
  // Both ratios are 2 here, so the match left over from the last case has no effect.
  engine.setScreenSize({2560, 1440});
  SceneObject& panel = add("Panel", nullptr, {100, 50}, {300, 200});
  SceneObject& inner = add("Inner", &panel, {10, 10}, {20, 20});
  // Offsets add up through the parents and are scaled: x is 2 * (100 + 10) = 220, y is 2 * (50 +
  // 10) = 120, and the size doubles to 40.
  EXPECT_TRUE(near(inner.getComponent<UiElement>()->screenRect(), {220, 120, 40, 40}));
}

// A parent is drawn before its children and a whole branch before the next sibling, giving a, a1,
// b. Two ways of being off are covered: an inactive object and a disabled component on an active
// one.
TEST_F(UiTest, DrawsInHierarchyOrderSkippingWhatIsOff) {
  auto a = picture("a"), a1 = picture("a1"), b = picture("b"), hidden = picture("hidden"),
       disabled = picture("disabled");
  SceneObject& first = add("A", nullptr, {0, 0}, {100, 100});
  first.addComponent<UiImage>().texture = a;
  add("A1", &first, {10, 10}, {10, 10}).addComponent<UiImage>().texture = a1;
  SceneObject& off = add("Off", &first, {0, 0}, {5, 5});
  off.addComponent<UiImage>().texture = hidden;
  off.setActive(false);
  auto& switchedOff = add("Disabled", nullptr, {0, 0}, {5, 5}).addComponent<UiImage>();
  switchedOff.texture = disabled;
  switchedOff.setEnabled(false);
  add("B", nullptr, {50, 50}, {100, 100}).addComponent<UiImage>().texture = b;
  frame();
  // A second frame shows that quads are replaced and not piled up; otherwise the list would hold
  // six names.
  frame();
  std::vector<std::string> drawn;
  for (auto& q : quads()) drawn.push_back(q.texture ? q.texture->name : "flat");
  EXPECT_EQ(drawn, (std::vector<std::string>{"a", "a1", "b"}));
  EXPECT_EQ(quads()[1].rect, (math::Rect{10, 10, 10, 10}));
}

TEST_F(UiTest, ImagesWithoutAPictureDrawTheirFlatColour) {
  auto& panel = add("Panel", nullptr, {0, 0}, {100, 100}).addComponent<UiImage>();
  panel.color = {0, 0, 0, 0.5f};
  frame();
  ASSERT_EQ(quads().size(), 1u);
  EXPECT_EQ(quads()[0].texture, nullptr);
  EXPECT_EQ(quads()[0].color, panel.color);
}

TEST_F(UiTest, AButtonPressCallsItsBindingsWithTheirArguments) {
  SceneObject& menu = engine.createObject("Menu");
  auto& target = menu.addComponent<MenuTarget>();
  auto& button = add("Start", nullptr, {100, 100}, {200, 80}).addComponent<UiButton>();
  // The bindings must run in list order, Add before Open. The null argument goes with an operation
  // that takes none.
  button.onClick = {UiBinding{"/Menu", "MenuTarget", "Add", 3},
                    UiBinding{"/Menu", "MenuTarget", "Open", nullptr}};
  int listened = 0;
  button.addListener([&] { ++listened; });
  frame();
  click({150, 120});
  EXPECT_EQ(target.total, 3);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"Add", "Open"}));
  EXPECT_EQ(listened, 1);
  click({10, 10});
  EXPECT_EQ(listened, 1) << "a press beside the button does nothing";
}

// Covers both halves of a failed press. The first release lands elsewhere and must clear the hold
// without a call; the second press starts elsewhere, so releasing over the button must not count
// either.
TEST_F(UiTest, APressCountsOnlyWhenItStartsAndEndsOnTheButton) {
  auto& button = add("B", nullptr, {100, 100}, {100, 100}).addComponent<UiButton>();
  int presses = 0;
  button.addListener([&] { ++presses; });
  frame();
  engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, {150, 150}, 0, false});
  frame();
  EXPECT_TRUE(canvas.isHeld(button));
  engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseUp, {10, 10}, 0, false});
  frame();
  EXPECT_FALSE(canvas.isHeld(button));
  engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, {10, 10}, 0, false});
  engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseUp, {150, 150}, 0, false});
  frame();
  EXPECT_EQ(presses, 0);
}

// The touch area grows to at least 48 * dpi / 160 pixels a side around the button's centre, here
// (110, 110). At 400 dpi that is 120 pixels, so 60 each way gives 50 to 170; at 96 dpi it is 28.8,
// giving 95.6 to 124.4.
TEST_F(UiTest, ASmallButtonTakesPressesOverAFingertipButIsDrawnAtItsSize) {
  auto& button = add("Tiny", nullptr, {100, 100}, {20, 20}).addComponent<UiButton>();
  int presses = 0;
  button.addListener([&] { ++presses; });
  struct Case {
    float dpi;  // 0: no touch-controls kit, the default density.
    math::Vec2 at;
    bool counts;
  };
  // Rows with a density of 0 must stay first. They set nothing, so after a later row has installed
  // the kit they would be tested at the density that row left behind.
  const Case cases[] = {
      // 48 pixels at 160 dpi: x and y 86..134.
      {0, {110, 110}, true},
      {0, {95, 95}, true},
      {0, {133, 133}, true},
      {0, {85, 110}, false},
      {0, {110, 135}, false},
      // 120 pixels at 400 dpi: 50..170.
      {400, {55, 165}, true},
      {400, {45, 110}, false},
      // 28.8 pixels at 96 dpi: 95.6..124.4.
      {96, {96, 110}, true},
      {96, {95, 110}, false},
  };
  for (const Case& c : cases) {
    if (c.dpi > 0) TouchControls::install(engine).setScreenDpi(c.dpi);
    frame();
    // The count runs on through all cases, so each one checks only the difference it makes.
    const int before = presses;
    click(c.at);
    EXPECT_EQ(presses - before, c.counts ? 1 : 0)
        << c.dpi << " dpi at " << c.at.x << ", " << c.at.y;
  }
  button.normalPicture = std::make_shared<Texture>();
  frame();
  ASSERT_FALSE(quads().empty());
  // The density is still 96 here, so the touch area is larger than the button, yet the drawn
  // rectangle keeps its 20 by 20.
  EXPECT_EQ(quads().back().rect, (math::Rect{100, 100, 20, 20}));
}

TEST_F(UiTest, ANonInteractableButtonIgnoresPressesAndLooksDimmed) {
  auto normal = picture("normal"), pressed = picture("pressed");
  SceneObject& object = add("Level", nullptr, {0, 0}, {100, 100});
  auto& button = object.addComponent<UiButton>();
  button.normalPicture = normal;
  button.pressedPicture = pressed;
  button.interactable = false;
  // A child image with its colour left at the default, so the colour of its quad shows the tint
  // passed down by the button.
  auto& mark = add("Mark", &object, {0, 0}, {10, 10}).addComponent<UiImage>();
  mark.texture = picture("mark");
  int presses = 0;
  button.addListener([&] { ++presses; });
  frame();
  click({50, 50});
  EXPECT_EQ(presses, 0);
  ASSERT_EQ(quads().size(), 2u);
  EXPECT_EQ(quads()[0].texture, normal) << "no disabled picture: the normal one, dimmed";
  EXPECT_EQ(quads()[0].color, button.disabledColor);
  EXPECT_EQ(quads()[1].color, button.disabledColor) << "what the button holds dims with it";

  button.interactable = true;
  // There is no frame between enabling the button and this press. The single frame that follows
  // must both accept the press and already draw the pressed look.
  engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, {50, 50}, 0, false});
  frame();
  EXPECT_EQ(quads()[0].texture, pressed);
  EXPECT_EQ(quads()[0].color, button.pressedColor);
  engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseUp, {50, 50}, 0, false});
  frame();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(quads()[0].texture, normal);
  EXPECT_EQ(quads()[0].color, math::Color::white());
}

// The buttons share x 50 to 100, and the later sibling is on top there. The press at x = 75
// therefore goes to the second button alone, while x = 25 is covered only by the first.
TEST_F(UiTest, TheTopmostButtonTakesThePressAndImagesCanShieldWhatIsUnder) {
  auto& under = add("Under", nullptr, {0, 0}, {100, 100}).addComponent<UiButton>();
  auto& over = add("Over", nullptr, {50, 0}, {100, 100}).addComponent<UiButton>();
  int underPresses = 0, overPresses = 0;
  under.addListener([&] { ++underPresses; });
  over.addListener([&] { ++overPresses; });
  frame();
  click({75, 50});
  EXPECT_EQ(overPresses, 1);
  EXPECT_EQ(underPresses, 0);
  click({25, 50});
  EXPECT_EQ(underPresses, 1);

  // Added last, so it lies above both buttons. It has no picture and still stops presses, because
  // blocking depends on the blocksPresses flag and not on what is drawn.
  auto& shield = add("Shield", nullptr, {0, 0}, {30, 30}).addComponent<UiImage>();
  click({10, 10});
  EXPECT_EQ(underPresses, 1) << "a covering image stops the press";
  shield.blocksPresses = false;
  click({10, 10});
  EXPECT_EQ(underPresses, 2);
}

TEST_F(UiTest, ABindingToSomethingMissingIsReportedNotFatal) {
  engine.createObject("Menu").addComponent<MenuTarget>();
  // Each row fails at a later step of the lookup: no such object, no such component on it, no such
  // operation, and last an argument that cannot be turned into an int. All must return false
  // without throwing.
  const UiBinding broken[] = {
      {"/Nowhere", "MenuTarget", "Open", nullptr},
      {"/Menu", "UiImage", "Open", nullptr},
      {"/Menu", "MenuTarget", "Close", nullptr},
      {"/Menu", "MenuTarget", "Add", "three"},
  };
  for (const UiBinding& b : broken) EXPECT_FALSE(b.invoke(engine, "/Canvas/Start: onClick[0]"));
  // The same object accepts a correct binding, so the failures above come from the bindings and
  // not from the setup.
  EXPECT_TRUE((UiBinding{"/Menu", "MenuTarget", "Add", 2}).invoke(engine, "test"));
}

TEST_F(UiTest, SceneFilesDeclareCanvasesButtonsAndTheirBindings) {
  // Loaded into an engine of its own, apart from the fixture's canvas, so what is found afterwards
  // can only come from this text.
  std::string scene = R"({"objects": [
    {"name": "Menu", "components": [{"type": "MenuTarget"}]},
    {"name": "Canvas", "components": [{"type": "UiCanvas", "fields": {"guiDepth": 10}}],
     "children": [
       {"name": "Start", "components": [
         {"type": "UiElement", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
                                          "pivot": [0, 0], "anchoredPosition": [10, 10],
                                          "sizeDelta": [100, 50]}},
         {"type": "UiButton", "fields": {"interactable": true, "onClick": [
           {"target": "/Menu", "type": "MenuTarget", "operation": "Add", "argument": 5}]}}],
        "children": [
          {"name": "Label", "components": [
            {"type": "UiText", "fields": {"text": "Start", "fontSize": 20,
                                          "alignment": "MiddleCenter"}}]}]}]}]})";
  // The process id keeps test processes that run at the same time from writing to the same file.
  auto file = std::filesystem::temp_directory_path() /
              ("racer-ui-test-" + std::to_string(::getpid()) + ".json");
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes the
  // file before the loader opens it.
  std::ofstream(file) << scene;
  Engine fresh;
  fresh.sceneLoader().setBuildList({BuildEntry{0, "Menu", file.string(), {}}});
  fresh.loadScene("Menu");
  // Finishes the load now, so that the file can be removed on the next line.
  fresh.flushSceneLoads();
  std::filesystem::remove(file);
  fresh.step(1.0f / 60);
  // The button covers x 10 to 110 and y 10 to 60, so this point hits it. The total of 5 then shows
  // that the argument in the file reached the operation.
  fresh.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, {20, 20}, 0, false});
  fresh.queueGuiEvent(GuiEvent{GuiEventKind::MouseUp, {20, 20}, 0, false});
  fresh.step(1.0f / 60);
  EXPECT_EQ(fresh.findComponent<MenuTarget>()->total, 5);
  auto* label = fresh.findComponent<UiText>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
}

// Content is checked when it is read, not when the button is pressed. Unknown types and
// operations, a path without its leading slash, unknown keys and values of the wrong kind must all
// be refused, with a message naming the file, the field and the cause.
TEST_F(UiTest, BindingsInContentMustNameARegisteredOperation) {
  struct Case {
    const char* json;
    const char* complaint;
  };
  const Case cases[] = {
      {R"({"target": "/Menu", "type": "NoSuchScript", "operation": "Open"})", "NoSuchScript"},
      {R"({"target": "/Menu", "type": "MenuTarget", "operation": "Close"})", "Close"},
      {R"({"target": "Menu", "type": "MenuTarget", "operation": "Open"})", "absolute"},
      {R"({"target": "/Menu", "type": "MenuTarget", "operation": "Open", "arg": 1})", "arg"},
      {R"({"target": 3, "type": "MenuTarget", "operation": "Open"})", "target"},
      {R"("/Menu.Open")", "expected"},
  };
  for (const Case& c : cases) {
    LoadContext context(engine, "scenes/menu.json");
    // The context carries the place being read; the reader builds its message from it, so it is
    // set before reading.
    context.objectPath = "/Canvas/Start";
    context.field = "onClick[0]";
    UiBinding b;
    try {
      FieldCodec<UiBinding>::read(b, nlohmann::json::parse(c.json), context);
      // Reached only when reading did not throw, which means that a bad binding was accepted.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const ContentError& e) {
      std::string message = e.what();
      EXPECT_NE(message.find("scenes/menu.json"), std::string::npos) << message;
      EXPECT_NE(message.find("onClick[0]"), std::string::npos) << message;
      EXPECT_NE(message.find(c.complaint), std::string::npos) << message;
    }
  }
  // A binding that is written and read back must keep its target and its argument.
  UiBinding good{"/Menu", "MenuTarget", "Add", 4};
  auto written = FieldCodec<UiBinding>::write(good);
  LoadContext context(engine, "scenes/menu.json");
  UiBinding back;
  FieldCodec<UiBinding>::read(back, written, context);
  EXPECT_EQ(back.target, good.target);
  EXPECT_EQ(back.argument, good.argument);
}

TEST_F(UiTest, TextElementsDrawScaledWithTheCanvasAndDimWithTheirButton) {
  if (!Font::findFile("DejaVuSans.ttf")) GTEST_SKIP() << "DejaVuSans.ttf not installed";
  SceneObject& buttonObject = add("Button", nullptr, {0, 0}, {400, 100});
  auto& button = buttonObject.addComponent<UiButton>();
  auto& text = add("Label", &buttonObject, {0, 0}, {400, 100}).addComponent<UiText>();
  text.text = "<color=#FF0000>H</color>H";
  text.fontSize = 20;
  frame();
  // One quad for each H. The button has no picture and adds none, so the indices below refer to
  // letters.
  ASSERT_EQ(quads().size(), 2u);
  EXPECT_EQ(quads()[0].color, (math::Color{1, 0, 0, 1}));
  EXPECT_TRUE(quads()[0].alphaOnly);
  float heightAtScale1 = quads()[0].rect.height;

  engine.setScreenSize({2560, 1440});
  button.interactable = false;
  frame();
  ASSERT_EQ(quads().size(), 2u);
  // The canvas scale is now 2, so glyphs are about twice as high; the two pixels of slack allow
  // for rounding to whole pixels.
  EXPECT_NEAR(quads()[0].rect.height, 2 * heightAtScale1, 2);
  // The second letter has the text's default colour, so its quad shows the button's tint unmixed,
  // unlike the red first letter.
  EXPECT_EQ(quads()[1].color, button.disabledColor);
}

TEST_F(UiTest, TextDrawsAgainEveryFrameAndFollowsEveryChangeOfWhatItShows) {
  if (!Font::findFile("DejaVuSans.ttf")) GTEST_SKIP() << "DejaVuSans.ttf not installed";
  SceneObject& label = add("Label", nullptr, {10, 10}, {400, 100});
  auto& text = label.addComponent<UiText>();
  text.text = "AB";
  text.fontSize = 20;
  frame();
  ASSERT_EQ(quads().size(), 2u);
  // A copy, because quads() refers to the overlay's own list and the next frame replaces what it
  // holds.
  const std::vector<Quad2D> first = quads();
  frame();
  ASSERT_EQ(quads().size(), 2u) << "the same text draws again, once";
  EXPECT_EQ(quads()[1].rect, first[1].rect);
  struct Change {
    const char* what;
    std::function<void()> apply;
    std::function<bool(const std::vector<Quad2D>&)> shows;
  };
  // The changes add up: each row keeps those before it and is compared with the first frame. The
  // thresholds leave room for rounding and letter shapes: the font size doubles but 1.5 times the
  // height is enough, and the element moves 290 pixels but 250 is enough. At the end it spans x
  // 300 to 700, so text aligned to the right starts more than 400 beyond its first place.
  const Change changes[] = {
      {"text", [&] { text.text = "ABC"; }, [](auto& q) { return q.size() == 3; }},
      {"colour",
       [&] {
         text.color = {0, 1, 0, 1};
       },
       [](auto& q) {
         return q[0].color == math::Color{0, 1, 0, 1};
       }},
      {"size", [&] { text.fontSize = 40; },
       [&](auto& q) { return q[0].rect.height > 1.5f * first[0].rect.height; }},
      {"place",
       [&] {
         label.getComponent<UiElement>()->anchoredPosition = {300, 10};
       },
       [&](auto& q) { return q[0].rect.x > first[0].rect.x + 250; }},
      {"alignment", [&] { text.alignment = TextAnchor::UpperRight; },
       [&](auto& q) { return q[0].rect.x > first[0].rect.x + 400; }},
  };
  for (const Change& c : changes) {
    // Only one frame follows each change, so text kept from an earlier frame must be renewed in
    // the very next one.
    c.apply();
    frame();
    EXPECT_TRUE(c.shows(quads())) << c.what;
  }
}

// Hiding the overlay must stop the drawing without stopping input. The click at (150, 120) lies on
// the button and counts although no quad has been drawn so far, so finding the pressed button
// cannot depend on a drawn frame.
TEST_F(UiTest, WithTheOverlayNotShownNothingIsLaidOutButPressesStillCount) {
  add("Panel", nullptr, {0, 0}, {300, 200}).addComponent<UiImage>().texture = picture("panel");
  SceneObject& start = add("Start", nullptr, {100, 100}, {200, 80});
  auto& button = start.addComponent<UiButton>();
  start.addComponent<UiText>().text = "Start";
  int presses = 0;
  button.addListener([&] { ++presses; });

  engine.setOverlayShown(false);
  frame();
  EXPECT_TRUE(quads().empty());
  click({150, 120});
  EXPECT_EQ(presses, 1);
  EXPECT_TRUE(quads().empty());

  // Showing the overlay again must bring everything back within a single frame.
  engine.setOverlayShown(true);
  frame();
  EXPECT_GT(quads().size(), 2u) << "the panel, the button and the text's glyphs";
}
