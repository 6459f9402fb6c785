#include "platform/gui/UiFocus.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/gui/UiBinding.hpp"
#include "platform/gui/UiButton.hpp"
#include "platform/gui/UiCanvas.hpp"
#include "platform/gui/UiElement.hpp"
#include "platform/gui/UiPage.hpp"

namespace {

// Holds exactly the keys a test asks for in the coming frames.
class HeldKeys : public InputSource {
 public:
  explicit HeldKeys(std::vector<Key>& keys) : keys_(keys) {}
  void poll(uint64_t, InputState& state) override {
    state.keys.reset();
    for (Key k : keys_) state.set(k, true);
  }

 private:
  std::vector<Key>& keys_;
};

// A 3 x 3 grid of rectangles 100 apart, numbered row by row from the top-left:
//   0 1 2
//   3 4 5
//   6 7 8
std::vector<math::Rect> grid() {
  std::vector<math::Rect> out;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) out.push_back({col * 100.0f, row * 100.0f, 80, 60});
  return out;
}

// A script whose operation a button's binding calls.
class FocusTarget : public Script {
 public:
  std::vector<std::string>* order = nullptr;
  void Hit() { order->push_back("binding"); }
};
const bool focusTargetRegistered = registerType<FocusTarget>(
    "FocusTarget", [](auto& t) { t.operation("Hit", &FocusTarget::Hit); });

constexpr math::Vec2 Up{0, -1}, Down{0, 1}, Left{-1, 0}, Right{1, 0};

TEST(FocusDirection, GoesToTheNearestRectangleThatWay) {
  struct Case {
    size_t from;
    math::Vec2 direction;
    std::optional<size_t> expected;
  };
  const Case cases[] = {
      {4, Up, 1},    {4, Down, 7},  {4, Left, 3}, {4, Right, 5}, {0, Right, 1},  {0, Down, 3},
      {2, Left, 1},  {8, Up, 5},    {0, Up, {}},  {0, Left, {}}, {8, Right, {}}, {8, Down, {}},
      {6, Right, 7}, {3, Right, 4}, {1, Down, 4}, {5, Left, 4},
  };
  const std::vector<math::Rect> rects = grid();
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.from) + " towards (" + std::to_string(c.direction.x) +
                 ", " + std::to_string(c.direction.y) + ")");
    EXPECT_EQ(UiFocus::nearestInDirection(rects, c.from, c.direction), c.expected);
  }
}

TEST(FocusDirection, PrefersTheOneInLineOverACloserOneOffToTheSide) {
  // From 0: 1 lies a little nearer but well below the line; 2 is straight to the right.
  const std::vector<math::Rect> rects = {{0, 0, 10, 10}, {100, 120, 10, 10}, {180, 0, 10, 10}};
  EXPECT_EQ(UiFocus::nearestInDirection(rects, 0, Right), 2u);
  // With the one in line gone, the one off to the side is still that way.
  EXPECT_EQ(UiFocus::nearestInDirection({rects[0], rects[1]}, 0, Right), 1u);
}

TEST(FocusDirection, AStartOutsideTheListFindsNothing) {
  EXPECT_EQ(UiFocus::nearestInDirection(grid(), 9, Right), std::nullopt);
  EXPECT_EQ(UiFocus::nearestInDirection({}, 0, Right), std::nullopt);
}

struct FocusTest : ::testing::Test {
  Engine engine;
  std::vector<Key> keys;
  SceneObject& root = engine.createObject("Canvas");
  UiCanvas& canvas = root.addComponent<UiCanvas>();
  std::map<std::string, int> presses;
  std::vector<std::string> order;

  FocusTest() {
    engine.input.setSource(std::make_unique<HeldKeys>(keys));
    // The reference resolution is the screen's, so reference pixels are screen pixels.
    canvas.referenceResolution = engine.screenSize();
  }

  // A button named `name` at `position` (top-left, pixels) under `parent` (the canvas when
  // null) that counts its presses.
  UiButton& button(const std::string& name, math::Vec2 position, SceneObject* parent = nullptr) {
    SceneObject& o = engine.createObject(name, parent ? parent : &root);
    auto& e = o.addComponent<UiElement>();
    e.anchorMin = e.anchorMax = e.pivot = {0, 0};
    e.anchoredPosition = position;
    e.sizeDelta = {200, 100};
    auto& b = o.addComponent<UiButton>();
    b.addListener([this, name] { ++presses[name]; });
    return b;
  }
  // One frame with `held` held, then one with nothing.
  void tap(std::initializer_list<Key> held) {
    frame(held);
    frame({});
  }
  void frame(std::initializer_list<Key> held) {
    keys.assign(held);
    engine.step(1.0f / 60);
  }
  UiFocus& focus() { return UiFocus::of(engine); }
  const UiButton* focused() { return focus().focused(); }
};

TEST_F(FocusTest, ArrowsMoveBetweenButtonsOnceShown) {
  UiButton& a = button("A", {0, 0});
  UiButton& b = button("B", {300, 0});
  UiButton& c = button("C", {0, 200});
  frame({});
  EXPECT_FALSE(focus().shown());
  tap({Key::Right});  // Only shows the focus, on the first button.
  EXPECT_TRUE(focus().shown());
  EXPECT_EQ(focused(), &a);
  tap({Key::Right});
  EXPECT_EQ(focused(), &b);
  tap({Key::Right});  // Nothing further right: the focus stays.
  EXPECT_EQ(focused(), &b);
  tap({Key::Left});
  tap({Key::Down});
  EXPECT_EQ(focused(), &c);
  EXPECT_TRUE(presses.empty());
}

TEST_F(FocusTest, AHeldArrowMovesOnceAndRepeatsOnlyAfterTheDelay) {
  for (int i = 0; i < 6; ++i) button("B" + std::to_string(i), {i * 210.0f, 0});
  frame({});
  tap({Key::Right});
  const auto column = [&] { return static_cast<int>(focused()->sceneObject().name.back() - '0'); };
  frame({Key::Right});
  EXPECT_EQ(column(), 1);
  // Held a little less than the delay: still one step.
  const int belowDelay = static_cast<int>(focus().repeatDelay * 60) - 2;
  for (int i = 0; i < belowDelay; ++i) frame({Key::Right});
  EXPECT_EQ(column(), 1);
  // Past the delay, then one more step each interval.
  for (int i = 0; i < 4 + static_cast<int>(focus().repeatInterval * 60); ++i) frame({Key::Right});
  EXPECT_EQ(column(), 3);
}

TEST_F(FocusTest, ButtonsThatCannotBeUsedNeverTakeTheFocus) {
  UiButton& a = button("A", {0, 0});
  UiButton& locked = button("Locked", {250, 0});
  UiButton& c = button("C", {500, 0});
  UiButton& hidden = button("Hidden", {750, 0});
  locked.interactable = false;
  hidden.sceneObject().setActive(false);
  frame({});
  tap({Key::Return});
  tap({Key::Right});
  EXPECT_EQ(focused(), &c);
  tap({Key::Right});
  EXPECT_EQ(focused(), &c);
  EXPECT_NE(focused(), &a);
}

TEST_F(FocusTest, AFocusedButtonThatGoesHandsTheFocusToTheFirstShown) {
  SceneObject& page1 = engine.createObject("Page1", &root);
  SceneObject& page2 = engine.createObject("Page2", &root);
  button("Open", {0, 0}, &page1);
  UiButton& second = button("Second", {300, 0}, &page1);
  UiButton& first = button("First", {0, 300}, &page2);
  page2.setActive(false);
  frame({});
  tap({Key::Return});
  tap({Key::Right});
  ASSERT_EQ(focused(), &second);
  page1.setActive(false);
  page2.setActive(true);
  tap({Key::Return});  // The Return goes to the new page's first button.
  EXPECT_EQ(focused(), &first);
  EXPECT_EQ(presses["First"], 1);
  // Disabled in place, as a lock panel does.
  page1.setActive(true);
  first.interactable = false;
  tap({Key::Down});
  EXPECT_EQ(focused()->sceneObject().name, "Open");
}

TEST_F(FocusTest, ReturnPressesTheFocusedButtonOncePerPress) {
  button("A", {0, 0});
  button("B", {300, 0});
  frame({});
  tap({Key::Return});  // Shows the focus without pressing.
  EXPECT_TRUE(presses.empty());
  tap({Key::Right});
  for (int i = 0; i < 30; ++i) frame({Key::Return});  // Held: still one press.
  frame({});
  EXPECT_EQ(presses, (std::map<std::string, int>{{"B", 1}}));
  tap({Key::Space});
  EXPECT_EQ(presses["B"], 2);
  EXPECT_EQ(presses.count("A"), 0u);
}

TEST_F(FocusTest, ReturnRunsTheListenersAndThenTheBindingsAsATouchDoes) {
  UiButton& a = button("A", {0, 0});
  SceneObject& target = engine.createObject("Target");
  target.addComponent<FocusTarget>().order = &order;
  a.addListener([this] { order.push_back("listener"); });
  a.onClick.push_back(UiBinding{"/Target", "FocusTarget", "Hit", nullptr});
  frame({});
  tap({Key::Return});
  tap({Key::Return});
  EXPECT_EQ(order, (std::vector<std::string>{"listener", "binding"}));
}

TEST_F(FocusTest, EscapePressesThePageBackButtonEvenBeforeTheFocusShows) {
  SceneObject& page = engine.createObject("Page", &root);
  button("Go", {0, 0}, &page);
  button("Back", {0, 300}, &page);
  page.addComponent<UiPage>().backButton = "Back";
  frame({});
  tap({Key::Escape});
  EXPECT_EQ(presses, (std::map<std::string, int>{{"Back", 1}}));
  EXPECT_FALSE(focus().shown());
}

TEST_F(FocusTest, EscapeDoesNothingWithoutAUsableBackButton) {
  struct Case {
    std::string backButton;
    bool interactable;
  };
  const Case cases[] = {{"", true}, {"Missing", true}, {"Back", false}};
  SceneObject& page = engine.createObject("Page", &root);
  button("Go", {0, 0}, &page);
  UiButton& back = button("Back", {0, 300}, &page);
  UiPage& marks = page.addComponent<UiPage>();
  for (const Case& c : cases) {
    SCOPED_TRACE("back button \"" + c.backButton + "\"");
    marks.backButton = c.backButton;
    back.interactable = c.interactable;
    frame({});
    tap({Key::Escape});
    EXPECT_TRUE(presses.empty());
  }
}

TEST_F(FocusTest, TheInnermostPageShownAnswersEscape) {
  root.addComponent<UiPage>().backButton = "Quit";
  button("Quit", {0, 0});
  SceneObject& page = engine.createObject("Page", &root);
  button("Back", {0, 300}, &page);
  page.addComponent<UiPage>().backButton = "Back";
  frame({});
  tap({Key::Escape});
  page.setActive(false);
  tap({Key::Escape});
  EXPECT_EQ(presses, (std::map<std::string, int>{{"Back", 1}, {"Quit", 1}}));
}

TEST_F(FocusTest, APointerPressHidesTheFocusFrameUntilTheNextKey) {
  UiButton& a = button("A", {100, 100});
  frame({});
  const size_t unfocused = engine.overlay().quads().size();
  tap({Key::Return});
  EXPECT_TRUE(focus().shown());
  EXPECT_EQ(engine.overlay().quads().size(), unfocused + 4) << "the four sides of the frame";
  engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, {5, 5}, 0, false});
  engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseUp, {5, 5}, 0, false});
  frame({});
  EXPECT_FALSE(focus().shown());
  EXPECT_EQ(engine.overlay().quads().size(), unfocused);
  // The next Return shows the focus again, still on A, without pressing it.
  tap({Key::Return});
  EXPECT_TRUE(focus().shown());
  EXPECT_EQ(focused(), &a);
  EXPECT_TRUE(presses.empty());
}

TEST_F(FocusTest, HeldKeysBelongToTheScreenOnTop) {
  button("A", {0, 0});
  frame({});
  tap({Key::Return});
  // A script holding the keys in its per-frame step stands in for a covering screen.
  struct Cover : Script {
    void frameStep() override { UiFocus::of(engine()).holdKeys(); }
  };
  Cover& cover = engine.createObject("Cover").addComponent<Cover>();
  tap({Key::Return});
  EXPECT_TRUE(presses.empty());
  cover.setEnabled(false);
  tap({Key::Return});
  EXPECT_EQ(presses["A"], 1);
}

}  // namespace
