/*
 * Translates SDL events into the per-frame input state. Events are only queued as they arrive;
 * poll applies them in order, updates the held keys, touches, stick and sensor values, and copies
 * the result out. Presses and releases of the mouse or a finger also queue GUI events on the
 * engine while they are applied. Mouse and fingers share one touch list, with id 0 for the mouse
 * and higher ids for fingers. When no accelerometer has reported, the mouse's horizontal position
 * stands in for tilt.
 */
#include "platform/input/SdlInput.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"

namespace {

size_t bit(Key k) {
  return static_cast<size_t>(k);
}

// SDL reports m/s^2 with +y pointing away from the ground for a device at rest; the game
// wants g with gravity itself, so (0, -1, 0) upright.
math::Vec3 gravityFromSensor(const float* data) {
  // Upright at rest SDL gives about +9.81 on y, which becomes -1 here.
  return {-data[0] / SDL_STANDARD_GRAVITY, -data[1] / SDL_STANDARD_GRAVITY,
          -data[2] / SDL_STANDARD_GRAVITY};
}

// Device axes are fixed to the phone held upright; the game's axes follow the screen.
math::Vec3 toScreenAxes(math::Vec3 a) {
  switch (SDL_GetDisplayOrientation(0)) {
    case SDL_ORIENTATION_LANDSCAPE:  // Turned anticlockwise: the right edge is up.
      // With the right edge up, gravity in device axes is (-1, 0, 0), and this turns it into (0,
      // -1, 0), down on the screen.
      return {-a.y, a.x, a.z};
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:  // Turned clockwise: the left edge is up.
      // Mirror case: gravity is (1, 0, 0) in device axes and again comes out as (0, -1, 0).
      return {a.y, -a.x, a.z};
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
      return {-a.x, -a.y, a.z};
    default:
      return a;
  }
}

}  // namespace

SdlInput::SdlInput(Engine& engine, SDL_Window* window) : engine_(engine), window_(window) {
  // Needs the sensor subsystem started before construction; otherwise sensor_ is not opened here.
  // The first accelerometer that opens is kept.
  if (SDL_WasInit(SDL_INIT_SENSOR)) {
    for (int i = 0; i < SDL_NumSensors(); ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
        sensor_ = SDL_SensorOpen(i);
        if (sensor_) break;
      }
  }
}

void SdlInput::setDeviceAcceleration(math::Vec3 g) {
  acceleration_ = g;
  // Marks the value as coming from the device itself, so controller sensors no longer overwrite
  // it.
  haveSensorData_ = sensorIsDevice_ = true;
}

SdlInput::~SdlInput() {
  for (auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
  if (sensor_) SDL_SensorClose(sensor_);
}

Key SdlInput::keyFromScancode(SDL_Scancode s) {
  switch (s) {
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_X:
      return Key::X;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_AC_BACK:
      return Key::Escape;  // The phone's back key.
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
      return Key::Return;
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_F1:
      return Key::F1;
    case SDL_SCANCODE_F3:
      return Key::F3;
    case SDL_SCANCODE_F4:
      return Key::F4;
    case SDL_SCANCODE_F11:
      return Key::F11;
    case SDL_SCANCODE_A:
      return Key::A;
    case SDL_SCANCODE_D:
      return Key::D;
    case SDL_SCANCODE_S:
      return Key::S;
    case SDL_SCANCODE_W:
      return Key::W;
    default:
      return Key::None;
  }
}

void SdlInput::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERSENSORUPDATE:
    case SDL_SENSORUPDATE:
      // Stored as a copy, because the caller's event may be reused before the next poll. A new
      // event type needs a case here as well as in apply.
      queued_.push_back(e);
      break;
    default:
      break;
  }
}

math::Vec2 SdlInput::drawableSize() const {
  // Without a window, the engine's screen size serves for placing fingers and for the mouse tilt.
  if (!window_) return engine_.screenSize();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

math::Vec2 SdlInput::mouseScale() const {
  if (!window_) return {1, 1};
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const math::Vec2 d = drawableSize();
  // High-density screens report the mouse in window points, fewer than drawable pixels.
  return {w > 0 ? d.x / w : 1.0f, h > 0 ? d.y / h : 1.0f};
}

void SdlInput::pressTouch(int id, math::Vec2 position) {
  Touch t;
  t.id = id;
  t.position = position;
  t.began = true;
  touches_.push_back(t);
  engine_.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, position, id, false});
}

void SdlInput::releaseTouch(int id, math::Vec2 position) {
  for (Touch& t : touches_)
    if (t.id == id && !t.ended) {
      t.position = position;
      t.ended = true;
    }
  engine_.queueGuiEvent(GuiEvent{GuiEventKind::MouseUp, position, id, false});
}

void SdlInput::setTouchPosition(int id, math::Vec2 position) {
  for (Touch& t : touches_)
    if (t.id == id && !t.ended) t.position = position;
}

void SdlInput::openController(int deviceIndex) {
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  // Controllers are keyed by instance id, which stays with the pad while it is connected, unlike
  // the device index that opened it.
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (controllers_.count(id)) {
    // SDL counts opens of the same pad, so this gives back only the extra one and the stored
    // handle stays valid.
    SDL_GameControllerClose(pad);
    return;
  }
  controllers_[id] = pad;
  if (SDL_GameControllerHasSensor(pad, SDL_SENSOR_ACCEL))
    SDL_GameControllerSetSensorEnabled(pad, SDL_SENSOR_ACCEL, SDL_TRUE);
}

void SdlInput::apply(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      const Key k = keyFromScancode(e.key.keysym.scancode);
      if (k != Key::None) {
        held_.set(bit(k));
        // Remembers the press even if the release arrives before the next poll, so a quick tap is
        // still seen for one frame.
        tapped_.set(bit(k));
      }
      break;
    }
    case SDL_KEYUP: {
      const Key k = keyFromScancode(e.key.keysym.scancode);
      if (k != Key::None) held_.reset(bit(k));
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // Fingers are handled as fingers.
      const math::Vec2 s = mouseScale();
      mousePosition_ = {e.motion.x * s.x, e.motion.y * s.y};
      // Adds up, since several motion events may arrive between two polls.
      mouseDelta_ = mouseDelta_ + math::Vec2{e.motion.xrel * s.x, e.motion.yrel * s.y};
      setTouchPosition(0, mousePosition_);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Mouse events that SDL makes up from touches are dropped, or one finger would press twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      const math::Vec2 s = mouseScale();
      mousePosition_ = {e.button.x * s.x, e.button.y * s.y};
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // A repeated down or up changes nothing, which keeps touch 0 to one press at a time.
      if (down == mouseDown_) break;
      mouseDown_ = down;
      if (down)
        pressTouch(0, mousePosition_);
      else
        releaseTouch(0, mousePosition_);
      break;
    }
    case SDL_FINGERDOWN: {
      const math::Vec2 d = drawableSize();
      int id = 1;
      // Takes the lowest free id from 1 up: with fingers 1 and 2 down, lifting 1 lets the next
      // finger be 1 again.
      while (std::any_of(fingerIds_.begin(), fingerIds_.end(),
                         [id](const auto& f) { return f.second == id; }))
        ++id;
      fingerIds_[e.tfinger.fingerId] = id;
      pressTouch(id, {e.tfinger.x * d.x, e.tfinger.y * d.y});
      break;
    }
    case SDL_FINGERMOTION: {
      auto it = fingerIds_.find(e.tfinger.fingerId);
      // A finger whose press was not seen has no id, so its movement is ignored.
      if (it == fingerIds_.end()) break;
      const math::Vec2 d = drawableSize();
      setTouchPosition(it->second, {e.tfinger.x * d.x, e.tfinger.y * d.y});
      break;
    }
    case SDL_FINGERUP: {
      auto it = fingerIds_.find(e.tfinger.fingerId);
      if (it == fingerIds_.end()) break;
      const math::Vec2 d = drawableSize();
      releaseTouch(it->second, {e.tfinger.x * d.x, e.tfinger.y * d.y});
      // Frees the id at once, while the ended touch stays in the list to be reported by this poll.
      fingerIds_.erase(it);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For this event the field is a device index; for removal below it is the instance id that
      // keys controllers_.
      openController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
        SDL_GameControllerClose(it->second);
        controllers_.erase(it);
      }
      if (controllers_.empty()) {
        stick_ = {};
        padFire_ = false;
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // The raw range is -32768 to 32767, so full deflection one way would come out slightly
      // beyond -1.
      const float v = std::max(-1.0f, e.caxis.value / 32767.0f);
      // SDL's stick y grows downwards; the game's grows upwards.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = v;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -v;
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      Key k = Key::None;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          // A acts as both the fire button and Return, so it confirms in menus as the keyboard
          // does.
          padFire_ = down;
          k = Key::Return;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          k = Key::Up;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          k = Key::Down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          k = Key::Left;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          k = Key::Right;
          break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_BACK:
        case SDL_CONTROLLER_BUTTON_START:
          k = Key::Escape;
          break;
        default:
          break;
      }
      if (k != Key::None) {
        held_.set(bit(k), down);
        if (down) tapped_.set(bit(k));
      }
      break;
    }
    case SDL_SENSORUPDATE:
      // Other sensors may report as well; only the one opened in the constructor is read.
      if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(sensor_)) {
        acceleration_ = toScreenAxes(gravityFromSensor(e.sensor.data));
        haveSensorData_ = sensorIsDevice_ = true;
      }
      break;
    case SDL_CONTROLLERSENSORUPDATE:
      // A controller's accelerometer is a fallback until the device's own has reported. Its axes
      // are not turned with the display.
      if (e.csensor.sensor == SDL_SENSOR_ACCEL && !sensorIsDevice_) {
        acceleration_ = gravityFromSensor(e.csensor.data);
        haveSensorData_ = true;
      }
      break;
    default:
      break;
  }
}

// Builds the frame in a fixed order: old touch flags and movement are cleared first, then the
// events are applied, then the state is filled. Clearing after the events would wipe out the
// presses they have just added.
void SdlInput::poll(uint64_t, InputState& state) {
  // Touches lifted last frame have been reported once; the rest are no longer new.
  std::erase_if(touches_, [](const Touch& t) { return t.ended; });
  for (Touch& t : touches_) t.began = false;
  mouseDelta_ = {};

  std::vector<SDL_Event> events;
  // Empties the queue before applying, so anything queued from here on belongs to the next poll.
  events.swap(queued_);
  for (const SDL_Event& e : events) apply(e);

  KeySet keys = held_ | tapped_;
  tapped_.reset();
  // Stick directions go into this frame's copy and not into held_, so they vanish by themselves
  // when the stick returns to the centre.
  if (stick_.x <= -StickDeadZone) keys.set(bit(Key::Left));
  if (stick_.x >= StickDeadZone) keys.set(bit(Key::Right));
  if (stick_.y >= StickDeadZone) keys.set(bit(Key::Up));
  if (stick_.y <= -StickDeadZone) keys.set(bit(Key::Down));
  state.keys = keys;
  state.fire1 = keys.test(bit(Key::Space)) || keys.test(bit(Key::Return)) || padFire_;
  state.stick = stick_;
  state.mouseDelta = mouseDelta_;
  state.touches = touches_;

  // A press released before this poll still holds the button for this one frame.
  const Touch* first = nullptr;
  // The lowest id leads, so the mouse comes before fingers when both are pressed.
  for (const Touch& t : touches_)
    if (!first || t.id < first->id) first = &t;
  state.mouseHeld = first != nullptr;
  // A finger moves the reported position without changing mousePosition_, which returns once no
  // finger leads.
  state.mousePosition = first && first->id > 0 ? first->position : mousePosition_;

  if (haveSensorData_) {
    state.acceleration = acceleration_;
  } else {
    const math::Vec2 size = drawableSize();
    const float half = size.x > 0 ? size.x * 0.5f : 1.0f;
    // The centre of the screen is level and the edges are full tilt: at x 1440 of 1920, half is
    // 960 and x becomes 0.5.
    const float x = math::clamp((mousePosition_.x - half) / half, -1.0f, 1.0f);
    // Keeps the vector at length 1, as gravity is: 0.5 sideways gives about -0.87 down. The clamp
    // above keeps the root's argument from going negative.
    state.acceleration = {x, -std::sqrt(1.0f - x * x), 0};
  }
}
