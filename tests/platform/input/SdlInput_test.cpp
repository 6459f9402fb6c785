/*
 * Builds SDL events by hand, hands them to the input source and steps a real engine, then reads
 * back what a game would see. Events only take effect through the next engine step, so each test
 * sends its events first, runs a frame and then checks keys, buttons, touches, axes or
 * acceleration. A script in the scene logs the GUI presses that the same events cause. No event
 * queue is pumped, which leaves each test in full control of what arrives between two frames.
 */
#include "platform/input/SdlInput.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.hpp"

namespace {

// Records the GUI press and release events its GUI pass sees.
class PressLog : public Script {
 public:
  std::vector<GuiEvent> events;
  void guiPass() override {
    // Filtering keeps passes for other kinds of event out of the log, so the tests can count
    // presses exactly. One entry is added per pass, so two presses in one frame need two passes.
    const GuiEvent& e = engine().guiEvent();
    if (e.kind == GuiEventKind::MouseDown || e.kind == GuiEventKind::MouseUp) events.push_back(e);
  }
};

struct SdlInputTest : ::testing::Test {
  Engine engine;
  // Borrowed: the engine's input owns the source once it is set, and this pointer is kept only to
  // deliver events to it.
  SdlInput* input = nullptr;
  // Must stay below engine, since members are initialised in order of declaration and this one is
  // created inside the engine.
  PressLog& log = engine.createObject("Log").addComponent<PressLog>();
  void SetUp() override {
    auto source = std::make_unique<SdlInput>(engine, nullptr);
    // Taken before the move on the next line, which leaves source empty.
    input = source.get();
    engine.input.setSource(std::move(source));
    // One frame with no events gives every test a previous frame in which nothing was held.
    engine.step(1 / 60.0f);
  }
  void frame() { engine.step(1 / 60.0f); }
  void key(SDL_Scancode s, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = s;
    input->handleEvent(e);
  }
  void mouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    input->handleEvent(e);
  }
  void mouseMove(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x, e.motion.y = y, e.motion.xrel = dx, e.motion.yrel = dy;
    input->handleEvent(e);
  }
  // SDL gives finger positions as fractions of the window rather than pixels, unlike the mouse
  // helpers above.
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    input->handleEvent(e);
  }
  void axis(SDL_GameControllerAxis a, Sint16 v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = v;
    input->handleEvent(e);
  }
};

}  // namespace

// Both events arrive before the frame, so the key is already up when input is polled. The source
// must remember the press for that one frame, or a quick tap would be lost.
TEST_F(SdlInputTest, KeyTappedBetweenFramesIsHeldForOneFrame) {
  key(SDL_SCANCODE_X, true);
  key(SDL_SCANCODE_X, false);
  frame();
  EXPECT_TRUE(engine.input.keyPressed(Key::X));
  frame();
  EXPECT_FALSE(engine.input.keyHeld(Key::X));
}

// Several scancodes may share one key: the Android back button acts as Escape and the keypad's
// Enter as Return. A scancode without a mapping gives Key::None.
TEST_F(SdlInputTest, KeysMapToTheGamesKeysAndSpaceHoldsFire1) {
  const std::pair<SDL_Scancode, Key> cases[] = {
      {SDL_SCANCODE_UP, Key::Up},         {SDL_SCANCODE_LEFT, Key::Left},
      {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_AC_BACK, Key::Escape},
      {SDL_SCANCODE_F3, Key::F3},         {SDL_SCANCODE_KP_ENTER, Key::Return},
      {SDL_SCANCODE_Q, Key::None}};
  for (auto [scancode, expected] : cases) EXPECT_EQ(SdlInput::keyFromScancode(scancode), expected);
  key(SDL_SCANCODE_SPACE, true);
  frame();
  EXPECT_TRUE(engine.input.button("Fire1"));
  key(SDL_SCANCODE_SPACE, false);
  frame();
  EXPECT_FALSE(engine.input.button("Fire1"));
}

TEST_F(SdlInputTest, MouseActsAsTouchZeroAndQueuesGuiPresses) {
  mouseMove(100, 50, 4, -2);
  mouseButton(true, 100, 50);
  frame();
  EXPECT_EQ(engine.input.mousePosition(), (math::Vec2{100, 50}));
  EXPECT_FLOAT_EQ(engine.input.axis("Mouse X"), 4);
  // SDL's relative y grows downwards and the axis grows upwards, so the -2 sent comes out as 2.
  EXPECT_FLOAT_EQ(engine.input.axis("Mouse Y"), 2);
  EXPECT_TRUE(engine.input.buttonPressed("Fire1"));
  ASSERT_EQ(engine.input.touches().size(), 1u);
  // The mouse has number 0 to itself; fingers are numbered from 1.
  EXPECT_EQ(engine.input.touches()[0].id, 0);
  EXPECT_TRUE(engine.input.touches()[0].began);
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].kind, GuiEventKind::MouseDown);
  EXPECT_EQ(log.events[0].position, (math::Vec2{100, 50}));

  mouseButton(false, 110, 60);
  frame();
  ASSERT_EQ(engine.input.touches().size(), 1u);
  // A lifted touch is still listed for the frame of its release, so that scripts can see it end,
  // and is gone in the next.
  EXPECT_TRUE(engine.input.touches()[0].ended);
  ASSERT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[1].kind, GuiEventKind::MouseUp);
  frame();
  EXPECT_TRUE(engine.input.touches().empty());
  EXPECT_FALSE(engine.input.button("Fire1"));
  // Motion belongs to the frame it arrived in; with no new motion event the axis falls back to 0.
  EXPECT_FLOAT_EQ(engine.input.axis("Mouse X"), 0);
}

TEST_F(SdlInputTest, FingersGetTheLowestFreeNumberAndScreenPixels) {
  engine.setScreenSize({1280, 720});
  finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
  finger(SDL_FINGERDOWN, 78, 0.25f, 0.5f);
  frame();
  ASSERT_EQ(engine.input.touches().size(), 2u);
  EXPECT_EQ(engine.input.touches()[0].id, 1);
  // 0.5 * 1280 = 640 and 0.25 * 720 = 180.
  EXPECT_EQ(engine.input.touches()[0].position, (math::Vec2{640, 180}));
  EXPECT_EQ(engine.input.touches()[1].id, 2);
  EXPECT_EQ(engine.input.mousePosition(), (math::Vec2{640, 180}));  // Follows finger 1.
  EXPECT_TRUE(engine.input.button("Fire1"));
  ASSERT_EQ(log.events.size(), 2u);
  EXPECT_EQ(log.events[1].pointer, 2);

  finger(SDL_FINGERUP, 77, 0.5f, 0.25f);
  // Gives the release a frame of its own before the next finger lands, so number 1 is free by
  // then.
  frame();
  finger(SDL_FINGERDOWN, 79, 0.1f, 0.1f);
  frame();
  ASSERT_EQ(engine.input.touches().size(), 2u);
  // The list follows the order in which fingers landed, not their numbers: finger 2 was down
  // before the new finger 1.
  EXPECT_EQ(engine.input.touches()[0].id, 2);
  EXPECT_EQ(engine.input.touches()[1].id, 1);  // Number 1 was free again.
  EXPECT_TRUE(engine.input.touches()[1].began);
}

TEST_F(SdlInputTest, StickPastTheDeadZoneHoldsArrows) {
  struct Case {
    Sint16 x, y;
    bool left, right, up, down;
  };
  const Case cases[] = {{-32768, 0, true, false, false, false},
                        {32767, 0, false, true, false, false},
                        {0, -32768, false, false, true, false},  // SDL's y grows downwards.
                        {0, 20000, false, false, false, true},
                        {6000, -6000, false, false, false, false}};
  for (const Case& c : cases) {
    // Both axes are sent for every row, even when 0, because an axis keeps its last value and
    // would carry over from the row before.
    axis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
    axis(SDL_CONTROLLER_AXIS_LEFTY, c.y);
    frame();
    EXPECT_EQ(engine.input.keyHeld(Key::Left), c.left) << c.x << "," << c.y;
    EXPECT_EQ(engine.input.keyHeld(Key::Right), c.right) << c.x << "," << c.y;
    EXPECT_EQ(engine.input.keyHeld(Key::Up), c.up) << c.x << "," << c.y;
    EXPECT_EQ(engine.input.keyHeld(Key::Down), c.down) << c.x << "," << c.y;
  }
  // Reads the last row, still in force after the loop. The value 6000 / 32767 is about 0.18: too
  // little to hold an arrow, but still reported as the stick's position. The -6000 sent for y
  // comes back positive, as up is positive here.
  EXPECT_NEAR(engine.input.state().stick.x, 6000 / 32767.0f, 1e-5);
  EXPECT_NEAR(engine.input.state().stick.y, 6000 / 32767.0f, 1e-5);
}

TEST_F(SdlInputTest, WithoutASensorTheMouseOffsetTiltsSideways) {
  engine.setScreenSize({1280, 720});
  // The tilt is the distance from the middle over half the width: (960 - 640) / 640 = 0.5. A
  // position of 5000 lies far off the screen and is limited to 1.
  const std::pair<int, float> cases[] = {{640, 0.0f}, {960, 0.5f}, {0, -1.0f}, {5000, 1.0f}};
  for (auto [x, tilt] : cases) {
    mouseMove(x, 300, 0, 0);
    frame();
    const math::Vec3 a = engine.input.acceleration();
    EXPECT_NEAR(a.x, tilt, 1e-5) << x;
    // The vector keeps length 1, so y shrinks as x grows: a tilt of 0.5 gives about -0.87, and a
    // full tilt gives 0.
    EXPECT_NEAR(a.y, -std::sqrt(1 - tilt * tilt), 1e-5) << x;
    EXPECT_FLOAT_EQ(a.z, 0);
  }
  EXPECT_FALSE(input->hasAccelerometer());
}

TEST_F(SdlInputTest, GamepadAccelerometerReplacesTheStandIn) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERSENSORUPDATE;
  e.csensor.sensor = SDL_SENSOR_ACCEL;
  // SDL reports metres per second squared. The source divides by standard gravity and turns the
  // sign, so half a gravity on x becomes -0.5.
  e.csensor.data[0] = SDL_STANDARD_GRAVITY * 0.5f;
  e.csensor.data[1] = SDL_STANDARD_GRAVITY;
  input->handleEvent(e);
  frame();
  EXPECT_TRUE(input->hasAccelerometer());
  EXPECT_NEAR(engine.input.acceleration().x, -0.5f, 1e-5);
  EXPECT_NEAR(engine.input.acceleration().y, -1.0f, 1e-5);
  // The left edge would mean a tilt of -1 from the mouse; the unchanged -0.5 shows that the last
  // sensor reading stays in force.
  mouseMove(0, 0, 0, 0);
  frame();
  EXPECT_NEAR(engine.input.acceleration().x, -0.5f, 1e-5);
}

TEST_F(SdlInputTest, GamepadButtonsPressTheKeysThatWorkTheScreens) {
  const std::pair<SDL_GameControllerButton, Key> cases[] = {
      {SDL_CONTROLLER_BUTTON_A, Key::Return},         {SDL_CONTROLLER_BUTTON_START, Key::Escape},
      {SDL_CONTROLLER_BUTTON_BACK, Key::Escape},      {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
  };
  for (auto [button, k] : cases) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<Uint8>(button);
    input->handleEvent(e);
    frame();
    EXPECT_TRUE(engine.input.keyPressed(k)) << keyName(k);
    // Only the A button maps to Return, so it alone may hold Fire1.
    EXPECT_EQ(engine.input.button("Fire1"), k == Key::Return) << keyName(k);
    // Reuses the event with its button number intact. Releasing before the next row matters
    // because Start and Back share Escape, and a key still held would not count as pressed again.
    e.type = SDL_CONTROLLERBUTTONUP;
    input->handleEvent(e);
    frame();
    EXPECT_FALSE(engine.input.keyHeld(k)) << keyName(k);
    EXPECT_FALSE(engine.input.button("Fire1")) << keyName(k);
  }
}
