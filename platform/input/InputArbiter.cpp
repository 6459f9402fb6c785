/*
 * Decides which input device is driving by stamping each use with a rising counter. Comparing two
 * frames finds the moments when a device starts being used, and the stamps later settle which
 * device's steering wish counts. Holding a device adds no stamp.
 */
#include "platform/input/InputArbiter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.hpp"

namespace {

size_t slot(InputDevice d) {
  return static_cast<size_t>(d);
}

bool stickOut(const InputState& s) {
  return std::max(std::abs(s.stick.x), std::abs(s.stick.y)) > InputArbiter::StickDeadZone;
}

bool anyKeyWentDown(const InputState& previous, const InputState& current) {
  return (current.keys & ~previous.keys).any();
}

bool touchBegan(const InputState& current) {
  return std::any_of(current.touches.begin(), current.touches.end(),
                     [](const Touch& t) { return t.began; });
}

}  // namespace

void InputArbiter::noteUse(InputDevice device) {
  active_ = device;
  lastUse_[slot(device)] = ++clock_;
}

void InputArbiter::observe(const InputState& previous, const InputState& current,
                           float previousTiltX, float tiltX, bool tiltSteering) {
  // Only crossing the dead zone counts: going from 0.10 to 0.20 is a use, staying at 0.20 is not.
  if (tiltSteering && std::abs(tiltX) > TiltDeadZone && !(std::abs(previousTiltX) > TiltDeadZone))
    noteUse(InputDevice::Tilt);
  if (stickOut(current) && !stickOut(previous)) noteUse(InputDevice::Gamepad);
  if (anyKeyWentDown(previous, current)) noteUse(InputDevice::Keyboard);
  if (touchBegan(current)) noteUse(InputDevice::Touch);
}

bool InputArbiter::touchControlsVisible() const {
  return active_ != InputDevice::Keyboard && active_ != InputDevice::Gamepad;
}

int InputArbiter::steer(const SteerWishes& wishes) const {
  int result = 0;
  uint64_t newest = 0;
  for (size_t d = 0; d < wishes.byDevice.size(); ++d) {
    // Stamps are unique, so a tie happens only between devices never used, and then the later
    // index wins. With keyboard stamped 5 wishing -1 and gamepad stamped 7 wishing 1, the result
    // is 1.
    if (wishes.byDevice[d] == 0 || lastUse_[d] < newest) continue;
    newest = lastUse_[d];
    result = wishes.byDevice[d] < 0 ? -1 : 1;
  }
  return result;
}
