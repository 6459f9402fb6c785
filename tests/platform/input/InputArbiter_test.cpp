/*
 * Feeds the arbiter short histories of input and checks which device it then names as driving and
 * whether the touch controls show. Each table row is a list of frames that one parameterised test
 * turns into input states and passes on in pairs, previous and current, since a use is recognised
 * by the change between two frames. A separate test skips the frames and reports uses directly, to
 * check how steering is chosen when several devices hold a direction at once.
 */
#include "platform/input/InputArbiter.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.hpp"

namespace {

// One frame of input as the arbiter sees it.
struct Frame {
  std::vector<Key> keys;
  math::Vec2 stick;
  bool touchBegins = false;
  bool touchHeld = false;
  float tiltX = 0;
};

InputState stateOf(const Frame& f) {
  InputState s;
  for (Key k : f.keys) s.set(k, true);
  s.stick = f.stick;
  // The one touch keeps id 0 in every frame, so a beginning touch and a held one differ only in
  // the began flag.
  if (f.touchBegins || f.touchHeld) s.touches.push_back(Touch{0, {100, 500}, f.touchBegins, false});
  return s;
}

struct SequenceCase {
  const char* what;
  std::vector<Frame> frames;
  bool tiltSteering;
  InputDevice driving;
  bool touchControlsShown;
};

// Empty because the test needs no fixture of its own; the class only carries the row as its
// parameter.
class ArbitrationSequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(ArbitrationSequences, TheDeviceUsedLastDrives) {
  const SequenceCase& c = GetParam();
  InputArbiter arbiter;
  // The history starts from an empty state and zero tilt, so a key or touch in a row's first frame
  // already counts as new. The row starting with LeftKey relies on this to have the keyboard
  // driving before the touch comes.
  InputState previous;
  float previousTilt = 0;
  for (const Frame& f : c.frames) {
    const InputState current = stateOf(f);
    arbiter.observe(previous, current, previousTilt, f.tiltX, c.tiltSteering);
    // Both carry-overs must follow observe; done earlier, the two states would be equal and no
    // press would look new.
    previous = current;
    previousTilt = f.tiltX;
  }
  EXPECT_EQ(arbiter.active(), c.driving) << c.what;
  EXPECT_EQ(arbiter.touchControlsVisible(), c.touchControlsShown) << c.what;
}

Frame keys(std::vector<Key> held, bool touchBegins = false, bool touchHeld = false) {
  Frame f;
  f.keys = std::move(held);
  f.touchBegins = touchBegins;
  f.touchHeld = touchHeld;
  return f;
}
Frame stick(float x, float y, std::vector<Key> held = {}) {
  Frame f = keys(std::move(held));
  f.stick = {x, y};
  return f;
}
Frame tilted(float x) {
  Frame f;
  f.tiltX = x;
  return f;
}

const Frame Idle = keys({});
const Frame LeftKey = keys({Key::Left});
const Frame TouchDown = keys({}, true);
const Frame TouchHeld = keys({}, false, true);
const Frame StickRight = stick(0.8f, 0);
const Frame TiltRight = tilted(0.4f);

// Most rows end on a conflict between a new use and one still held. For the held key against a new
// touch, Left is new in frame 1 and the keyboard drives; in frame 2 Left is in both states and
// only the touch is new, so touch drives; frame 3 brings nothing new and touch stays.
INSTANTIATE_TEST_SUITE_P(
    Table, ArbitrationSequences,
    ::testing::Values(
        SequenceCase{
            "nothing used yet: touch, controls shown", {Idle}, false, InputDevice::Touch, true},
        SequenceCase{"a key press hides the touch controls",
                     {Idle, LeftKey},
                     false,
                     InputDevice::Keyboard,
                     false},
        SequenceCase{"a touch brings them back",
                     {LeftKey, Idle, TouchDown},
                     false,
                     InputDevice::Touch,
                     true},
        SequenceCase{"a key pressed while a finger stays down takes over",
                     {TouchDown, TouchHeld, keys({Key::Left}, false, true)},
                     false,
                     InputDevice::Keyboard,
                     false},
        SequenceCase{"a held key does not take back a new touch",
                     {LeftKey, keys({Key::Left}, true), keys({Key::Left}, false, true)},
                     false,
                     InputDevice::Touch,
                     true},
        SequenceCase{"the stick leaving its dead zone is a gamepad use",
                     {TouchDown, StickRight},
                     false,
                     InputDevice::Gamepad,
                     false},
        SequenceCase{"a stick inside its dead zone is no use",
                     {TouchDown, stick(0.2f, 0.1f)},
                     false,
                     InputDevice::Touch,
                     true},
        SequenceCase{"a stick held out does not take back a key press",
                     {StickRight, stick(0.8f, 0, {Key::X})},
                     false,
                     InputDevice::Keyboard,
                     false},
        SequenceCase{"tilting past the dead zone drives when tilt steers",
                     {LeftKey, TiltRight},
                     true,
                     InputDevice::Tilt,
                     true},
        SequenceCase{"tilt is ignored while touch steering is chosen",
                     {LeftKey, TiltRight},
                     false,
                     InputDevice::Keyboard,
                     false},
        SequenceCase{"a touch in the same frame as a key wins",
                     {keys({Key::Right}, true)},
                     false,
                     InputDevice::Touch,
                     true}));

TEST(InputArbiterSteering, TheLastUsedOfTwoHeldDevicesSteersAlone) {
  InputArbiter arbiter;
  InputArbiter::SteerWishes wishes;
  // A wish stays in its slot until overwritten, so the steps below change one device and leave the
  // other's direction standing.
  auto wish = [&](InputDevice d, int w) { wishes.byDevice[static_cast<size_t>(d)] = w; };

  arbiter.noteUse(InputDevice::Touch);
  wish(InputDevice::Touch, +1);
  EXPECT_EQ(arbiter.steer(wishes), +1);

  // Keyboard left while the touch still holds right: left, not a cancelled-out 0.
  arbiter.noteUse(InputDevice::Keyboard);
  wish(InputDevice::Keyboard, -1);
  EXPECT_EQ(arbiter.steer(wishes), -1);

  // The key let go: the touch that is still held steers again.
  wish(InputDevice::Keyboard, 0);
  // No use is noted before this call, so the arbiter must fall back to the earlier device by
  // itself when the latest one wishes 0.
  EXPECT_EQ(arbiter.steer(wishes), +1);

  // A new touch while the key is held again: the touch is the newer use.
  wish(InputDevice::Keyboard, -1);
  arbiter.noteUse(InputDevice::Touch);
  EXPECT_EQ(arbiter.steer(wishes), +1);

  // With every wish at 0 the order of use no longer matters and the result is 0.
  wishes = {};
  EXPECT_EQ(arbiter.steer(wishes), 0);
}

}  // namespace
