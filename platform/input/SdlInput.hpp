#pragma once
// The real devices as an input source: keyboard, mouse, touch screen, gamepads and the
// accelerometer, read from SDL events. The window loop hands every event to handleEvent();
// poll() applies them at the start of the next frame, so a key tapped between two frames is
// still held for one frame. Positions are in drawable pixels from the top-left corner.
//
//   Keyboard: arrows, X, Escape (also the phone's back key), Space, Return, Backspace, Tab,
//     F1, F3, F4, F11, A, D, S, W. Space and Return hold "Fire1".
//   Mouse: position, movement, left button held. The left button also acts as touch 0 and
//     queues GUI press and release events (pointer 0).
//   Touch screen: every finger is a touch numbered from 1 (the lowest free number), with a
//     GUI press and release event each; while a finger is down the mouse is held and the
//     mouse position follows the first finger.
//   Gamepad: left stick -> stick, and past StickDeadZone the matching arrow key; D-pad ->
//     arrows; A -> Return (so also "Fire1"), which presses the button a screen has picked;
//     B, Back and Start -> Escape.
//   Acceleration, in g with (0, -1, 0) for a device held upright and still: the device's
//     accelerometer when SDL finds one (turned with the screen orientation), else a gamepad's.
//     Without either (desktops) a stand-in lets tilt steering be tried with the mouse: its
//     horizontal offset from the window centre, -1 at the left edge to +1 at the right, is
//     the sideways tilt x, with y = -sqrt(1 - x^2) and z = 0.

#include <SDL.h>

#include <bitset>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/input/Input.hpp"

class Engine;

class SdlInput : public InputSource {
 public:
  static constexpr float StickDeadZone = 0.3f;  // Stick travel (0..1) that counts as an arrow.

  // `window` converts mouse and finger positions to drawable pixels; null (tests) takes mouse
  // positions as pixels and fingers relative to the engine's screen size. Opens the first
  // accelerometer when SDL's sensor subsystem is initialised.
  SdlInput(Engine& engine, SDL_Window* window);
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // Queues one SDL event for the next poll; events of other kinds are ignored.
  void handleEvent(const SDL_Event& e);
  // Applies the queued events and fills `state`; queues the frame's GUI press events.
  void poll(uint64_t frame, InputState& state) override;
  // Acceleration from a sensor SDL does not see (a browser's device motion), in g in the
  // screen's axes as described above; from then on it replaces the gamepad and mouse stand-ins.
  void setDeviceAcceleration(math::Vec3 g);
  // True once acceleration comes from a real sensor instead of the mouse stand-in.
  bool hasAccelerometer() const { return haveSensorData_; }
  // The game's key for an SDL scancode; Key::None for keys the game does not use.
  static Key keyFromScancode(SDL_Scancode s);

 private:
  struct Finger {
    int id = 0;
    math::Vec2 position;
  };
  void apply(const SDL_Event& e);
  math::Vec2 drawableSize() const;
  math::Vec2 mouseScale() const;
  void openController(int deviceIndex);
  void pressTouch(int id, math::Vec2 position);
  void releaseTouch(int id, math::Vec2 position);
  void setTouchPosition(int id, math::Vec2 position);

  Engine& engine_;
  SDL_Window* window_;
  SDL_Sensor* sensor_ = nullptr;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::vector<SDL_Event> queued_;
  using KeySet = std::bitset<static_cast<size_t>(Key::Count)>;
  KeySet held_, tapped_;  // Held now; went down since the last poll.
  std::vector<Touch> touches_;
  std::map<SDL_FingerID, int> fingerIds_;
  math::Vec2 mousePosition_, mouseDelta_;
  bool mouseDown_ = false;
  bool padFire_ = false;
  math::Vec2 stick_;
  math::Vec3 acceleration_{0, -1, 0};
  bool haveSensorData_ = false;
  bool sensorIsDevice_ = false;  // The data comes from the device itself, not a gamepad.
};
