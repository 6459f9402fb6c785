/*
 * Checks on-screen controls that hold a key while a finger or the held mouse is on them. A test
 * puts TouchControl components into an Engine, sets an InputState and asks virtualKeyHeld, which
 * answers from the controls for a key they handle and from the keyboard for other keys. The
 * engine's TouchControls module decides whether the controls are shown, following the input device
 * in use, and scales them by control size and screen density. Hidden or disabled controls give
 * their key back to the keyboard. Drawing is checked through the overlay's quads, which need an
 * engine step first.
 */
#include "platform/input/TouchControl.hpp"

#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/gui/UiCanvas.hpp"
#include "platform/gui/UiElement.hpp"
#include "platform/input/TouchControls.hpp"

namespace {

// One opaque white pixel of four bytes. The tests compare the shared pointers, so the content does
// not matter.
std::shared_ptr<Texture> picture(const std::string& name) {
  auto t = std::make_shared<Texture>();
  t->name = name;
  t->width = t->height = 1;
  t->pixels.assign(4, 255);
  return t;
}

struct TouchTest : ::testing::Test {
  Engine engine;  // 1280 x 720.

  // The engine owns the new object and its component; the returned reference is good only until
  // that object is destroyed.
  TouchControl& addControl(Key key, math::Rect fractions) {
    auto& c =
        engine.createObject(std::string("control ") + keyName(key)).addComponent<TouchControl>();
    c.key = key;
    c.rect = fractions;
    return c;
  }
  // This frame's input: keyboard keys held, fingers on the screen, the mouse.
  void input(std::vector<Key> keys, std::vector<Touch> touches = {}, bool mouseHeld = false,
             math::Vec2 mouse = {}) {
    // Starts from an empty state on each call, so a key or finger left out of a call counts as
    // released and nothing carries over from the call before.
    InputState s;
    for (Key k : keys) s.set(k, true);
    s.touches = std::move(touches);
    s.mouseHeld = mouseHeld;
    s.mousePosition = mouse;
    engine.input.setState(s);
  }
  // The answer is worked out when asked: tests enable, hide or resize a control and see the new
  // result without another input call or step.
  bool held(Key k) { return engine.input.virtualKeyHeld(k); }
};

// Left control over the left tenth of the screen's lower half: x 0..128, y 360..720.
const math::Rect LeftArea{0, 0.5f, 0.1f, 0.5f};
const math::Vec2 OnLeft{64, 500}, Elsewhere{640, 100};

}  // namespace

TEST_F(TouchTest, AControlHoldsItsKeyWhileTouchedAndOnlyThen) {
  addControl(Key::Left, LeftArea);
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::vector<Touch> touches;
    bool mouseHeld;
    math::Vec2 mouse;
    bool left, up;
  };
  // A finger counts from the frame it lands, but no longer in the frame it lifts. Left has a
  // control, so the keyboard's Left is ignored; Up has none, so the keyboard's Up counts even
  // while a finger holds Left.
  const Case cases[] = {
      {"nothing", {}, {}, false, {}, false, false},
      {"a finger on it", {}, {Touch{1, OnLeft, true, false}}, false, {}, true, false},
      {"a finger elsewhere", {}, {Touch{1, Elsewhere, false, false}}, false, {}, false, false},
      {"a finger lifting off it", {}, {Touch{1, OnLeft, false, true}}, false, {}, false, false},
      {"the held mouse on it", {}, {}, true, OnLeft, true, false},
      {"the mouse over it, not held", {}, {}, false, OnLeft, false, false},
      // The keyboard answers only for keys that no control handles.
      {"keyboard Left", {Key::Left}, {}, false, {}, false, false},
      {"keyboard Up", {Key::Up}, {}, false, {}, false, true},
      {"keyboard Up and a finger on Left", {Key::Up}, {Touch{2, OnLeft}}, false, {}, true, true},
  };
  for (const Case& c : cases) {
    input(c.keys, c.touches, c.mouseHeld, c.mouse);
    EXPECT_EQ(held(Key::Left), c.left) << c.name;
    EXPECT_EQ(held(Key::Up), c.up) << c.name;
  }
}

TEST_F(TouchTest, ControlsThatAreOffLeaveTheirKeyToTheKeyboard) {
  TouchControl& control = addControl(Key::X, LeftArea);
  input({Key::X});
  EXPECT_FALSE(held(Key::X));
  control.setEnabled(false);
  EXPECT_TRUE(held(Key::X));
  control.setEnabled(true);
  control.sceneObject().setActive(false);
  EXPECT_TRUE(held(Key::X));
  control.sceneObject().setActive(true);
  EXPECT_FALSE(held(Key::X));
  // The control reference dangles after this, so only the key may be queried from here on.
  engine.destroyNow(control.sceneObject());
  EXPECT_TRUE(held(Key::X));
}

TEST_F(TouchTest, AnyOfSeveralControlsOfOneKeyHoldsIt) {
  addControl(Key::Right, {0.9f, 0.5f, 0.1f, 0.5f});
  addControl(Key::Right, {0.9f, 0, 0.1f, 0.5f});
  // The two areas share x 1152..1280; the first covers y 360..720 and the second y 0..360. This
  // finger is on the second, the next on the first, and the last, at x 1000, on neither.
  input({}, {Touch{1, {1200, 100}}});
  EXPECT_TRUE(held(Key::Right));
  input({}, {Touch{1, {1200, 600}}});
  EXPECT_TRUE(held(Key::Right));
  input({}, {Touch{1, {1000, 600}}});
  EXPECT_FALSE(held(Key::Right));
}

TEST_F(TouchTest, InACanvasTheAnchoredRectangleCounts) {
  SceneObject& canvasObject = engine.createObject("Canvas");
  canvasObject.addComponent<UiCanvas>();
  SceneObject& pedal = engine.createObject("Brake", &canvasObject);
  auto& element = pedal.addComponent<UiElement>();
  element.anchorMin = element.anchorMax = element.pivot = {1, 1};  // Bottom-right corner.
  element.sizeDelta = {200, 200};
  auto& control = pedal.addComponent<TouchControl>();
  control.key = Key::Down;
  control.rect = {0, 0, 0.1f, 0.1f};   // Not used inside a canvas.
  engine.setScreenSize({2560, 1440});  // Scale 2: the pedal covers 2160..2560 x 1040..1440.
  EXPECT_EQ(control.screenRect(), (math::Rect{2160, 1040, 400, 400}));
  input({}, {Touch{1, {2200, 1100}}});
  EXPECT_TRUE(held(Key::Down));
  // This point lies inside the control's own rect, which would cover 0..256 x 0..144 on this
  // screen, so a miss proves that only the anchored rectangle counts.
  input({}, {Touch{1, {50, 50}}});
  EXPECT_FALSE(held(Key::Down));
}

TEST_F(TouchTest, ControlsDrawFaintAtRestAndBrighterWhileHeld) {
  auto rest = picture("rest"), down = picture("down");
  TouchControl& control = addControl(Key::Left, LeftArea);
  control.picture = rest;
  engine.step(1.0f / 60);
  ASSERT_EQ(engine.overlay().quads().size(), 1u);
  // Refers into the overlay's list, so it is read before the next step draws the frame anew; the
  // checks after that step fetch the quad again.
  const Quad2D& idle = engine.overlay().quads()[0];
  EXPECT_EQ(idle.rect, (math::Rect{0, 360, 128, 360}));
  EXPECT_EQ(idle.texture, rest);
  EXPECT_FLOAT_EQ(idle.color.a, control.idleOpacity);

  control.heldPicture = down;
  input({}, {Touch{1, OnLeft}});
  engine.step(1.0f / 60);
  ASSERT_EQ(engine.overlay().quads().size(), 1u);
  EXPECT_EQ(engine.overlay().quads()[0].texture, down);
  EXPECT_FLOAT_EQ(engine.overlay().quads()[0].color.a, control.heldOpacity);
}

TEST_F(TouchTest, ContentNamesTheKey) {
  const TypeInfo* info = TypeRegistry::instance().find("TouchControl");
  ASSERT_NE(info, nullptr);
  TouchControl& control = addControl(Key::None, {});
  LoadContext context(engine, "scenes/race.json");
  // Content gives the key by name. The control starts at Key::None so that the change shows, and a
  // name that is no key throws ContentError instead of leaving the control without one.
  info->field("key")->read(control, "Right", context);
  EXPECT_EQ(control.key, Key::Right);
  EXPECT_THROW(info->field("key")->read(control, "Sideways", context), ContentError);
}

TEST_F(TouchTest, TheKitLeavesTheInputWhenTheEngineGoes) {
  Input* survivor = nullptr;
  {
    Engine other;
    TouchControls::install(other);
    // Installing again returns the module already there, which lets other tests use install simply
    // to reach the kit.
    EXPECT_EQ(&TouchControls::install(other), other.module<TouchControls>()) << "one kit";
    other.createObject("c").addComponent<TouchControl>().key = Key::Up;
    EXPECT_FALSE(other.input.virtualKeyHeld(Key::Up));
    survivor = &engine.input;
  }
  input({Key::Up});
  EXPECT_TRUE(survivor->virtualKeyHeld(Key::Up));
}

TEST_F(TouchTest, WhileKeysDriveTheControlsHideAndLeaveEveryKeyToTheKeyboard) {
  TouchControl& control = addControl(Key::Left, LeftArea);
  control.picture = picture("rest");
  TouchControls& kit = TouchControls::install(engine);
  struct Case {
    const char* what;
    InputDevice driving;
    std::vector<Key> keys;
    std::vector<Touch> touches;
    bool shown, left, drawn;
  };
  const Case cases[] = {
      {"keyboard, Left held", InputDevice::Keyboard, {Key::Left}, {}, false, true, false},
      {"keyboard, finger on it",
       InputDevice::Keyboard,
       {},
       {Touch{1, OnLeft}},
       false,
       false,
       false},
      {"gamepad, finger on it", InputDevice::Gamepad, {}, {Touch{1, OnLeft}}, false, false, false},
      {"touch, finger on it", InputDevice::Touch, {}, {Touch{1, OnLeft}}, true, true, true},
      {"touch, Left held", InputDevice::Touch, {Key::Left}, {}, true, false, true},
      {"tilt, nothing", InputDevice::Tilt, {}, {}, true, false, true},
  };
  for (const Case& c : cases) {
    // Sets the device in use by hand, row by row. Keyboard and gamepad hide the controls, touch
    // and tilt show them. While they are hidden a finger on the area does nothing and the
    // keyboard's Left counts; while they are shown it is the other way round.
    engine.input.arbiter.noteUse(c.driving);
    input(c.keys, c.touches);
    EXPECT_EQ(kit.controlsShown(), c.shown) << c.what;
    EXPECT_EQ(held(Key::Left), c.left) << c.what;
    // Testing for any touch is enough because each finger in the table is on the control. A new
    // row with a finger elsewhere would need its own expected value.
    EXPECT_EQ(control.held(), c.shown && !c.touches.empty()) << c.what;
    engine.step(1.0f / 60);
    EXPECT_EQ(engine.overlay().quads().size(), c.drawn ? 1u : 0u) << c.what;
  }
}

TEST_F(TouchTest, AKeyGoingDownHidesTheControlsAndATouchBringsThemBack) {
  TouchControl& control = addControl(Key::Left, LeftArea);
  // Spans include both end frames: Left is down in frames 2, 3 and 4, and the tap lasts through 8
  // and 9. The tap is in screen fractions: 0.05 * 1280 = 64 and 0.7 * 720 = 504, inside LeftArea.
  // Releasing the key at frame 5 does not bring the controls back; they stay hidden until the tap.
  engine.input.setSource(std::make_unique<ScriptedInput>(
      std::vector<ScriptedInput::Span>{{2, 4, {Key::Left}},
                                       {8, 9, {}, std::nullopt, math::Vec2{0.05f, 0.7f}}},
      &engine));
  std::vector<bool> shown, pressed;
  for (int frame = 0; frame < 10; ++frame) {
    engine.step(1.0f / 60);
    shown.push_back(TouchControls::install(engine).controlsShown());
    pressed.push_back(held(Key::Left));
  }
  EXPECT_EQ(shown,
            (std::vector<bool>{true, true, false, false, false, false, false, false, true, true}));
  // The key itself still steers while the controls are hidden; the tap presses the control.
  EXPECT_EQ(pressed,
            (std::vector<bool>{false, false, true, true, true, false, false, false, true, true}));
  EXPECT_TRUE(control.held());
}

TEST_F(TouchTest, TheControlSizeAndTheScreenDensityGrowTheControls) {
  TouchControl& control = addControl(Key::Left, LeftArea);
  TouchControls& kit = TouchControls::install(engine);
  EXPECT_EQ(control.screenRect(), (math::Rect{0, 360, 128, 360})) << "size 1 at 160 dpi";
  // Size 2 grows it from the bottom-left corner: a finger beside it now presses it.
  kit.setControlSize(2);
  EXPECT_EQ(control.screenRect(), (math::Rect{0, 0, 256, 720}));
  // At size 1 this point is outside the control on both axes, since that one ends at x 128 and
  // begins at y 360.
  input({}, {Touch{1, {200, 100}}});
  EXPECT_TRUE(held(Key::Left));
  // A thin strip is widened to a fingertip on a dense screen.
  kit.setControlSize(1);
  control.rect = {0, 0.9f, 0.01f, 0.1f};  // 12.8 x 72 pixels.
  kit.setScreenDpi(400);
  // The shorter side must reach 48 * 400 / 160 = 120 pixels. Both sides grow by 120 / 12.8 =
  // 9.375, so the height becomes 72 * 9.375 = 675.
  EXPECT_FLOAT_EQ(control.screenRect().width, 120);
  EXPECT_FLOAT_EQ(control.screenRect().height, 675);
  kit.setScreenDpi(0);
  EXPECT_FLOAT_EQ(kit.screenDpi(), touch::DefaultDpi) << "unknown density";
  // Sizes below the range are raised to 1, so a control never gets smaller than its content asks
  // for.
  kit.setControlSize(-1);
  EXPECT_FLOAT_EQ(kit.controlSize(), 1);
}
