#pragma once
// Which input device is driving: the one used last. Devices are used by discrete events (a key
// going down, a touch beginning, the stick or the tilt leaving its dead zone), so a device that
// is merely held does not take over from one the player has just picked up. While the keyboard
// or a gamepad drives, the on-screen touch controls are to be hidden; a touch brings them back.

#include <array>
#include <cstdint>

struct InputState;

enum class InputDevice { Touch, Keyboard, Gamepad, Tilt };

class InputArbiter {
 public:
  // Stick deflection (either axis, 0..1) and sideways tilt (|x| in g) beyond which the stick or
  // the tilt counts as used.
  static constexpr float StickDeadZone = 0.3f;
  static constexpr float TiltDeadZone = 0.15f;

  // Records that `device` was used now; it becomes the driving device.
  void noteUse(InputDevice device);
  // Finds the uses between two consecutive frames' states and records them in a fixed order
  // (tilt, gamepad, keyboard, touch), so a touch of the same frame wins. `tiltX` is the mapped
  // sideways tilt of each frame; tilt counts only while `tiltSteering` is chosen.
  void observe(const InputState& previous, const InputState& current, float previousTiltX,
               float tiltX, bool tiltSteering);

  // The device used last; Touch before any use.
  InputDevice active() const { return active_; }
  // False while the keyboard or a gamepad drives: the touch-controls kit hides its controls.
  bool touchControlsVisible() const;

  // One device's steering wish: -1 left, 0 none, +1 right.
  struct SteerWishes {
    std::array<int, 4> byDevice{};  // Indexed by InputDevice.
  };
  // The steering of the device used most recently among those that wish to steer, so two
  // devices never add up or cancel out; 0 when none wishes to.
  int steer(const SteerWishes& wishes) const;

 private:
  InputDevice active_ = InputDevice::Touch;
  uint64_t clock_ = 0;
  std::array<uint64_t, 4> lastUse_{};  // Use clock per device; 0 for never.
};
