#pragma once
// platform/input: the player's input. It offers the per-frame input state that scripts read
// (this header), the real devices through SDL (SdlInput) and the on-screen touch controls
// (TouchControl, TouchControls). It neither opens windows nor decides what a key does in a
// race: the frame loop feeds it the device events, and scripts give keys and axes a meaning.
//
// Player input as scripts read it: keys held and pressed this frame, the "Fire1" button, named
// axes, device acceleration and the on-screen touch controls. A source (real devices, a script
// file, the autopilot) fills one InputState per frame.

#include <bitset>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputArbiter.hpp"
#include "platform/input/TiltMapping.hpp"
#include "platform/math/math.hpp"

class Engine;

enum class Key {
  None,
  Up,
  Down,
  Left,
  Right,
  X,
  Escape,
  Space,
  Return,
  Backspace,
  Tab,
  F1,
  F3,
  F4,
  F11,
  A,
  D,
  S,
  W,
  Count
};

// Key name as input files and logs spell it ("Up", "X", "Escape"); "None" for unknown keys.
const char* keyName(Key k);
// Key from its name (case-insensitive); Key::None when unknown.
Key keyFromName(const std::string& name);

// A finger (or the mouse acting as one) on the screen, in pixels from the top-left corner.
struct Touch {
  int id = 0;
  math::Vec2 position;
  bool began = false;  // Touched down in this frame.
  bool ended = false;  // Lifted in this frame (still reported once).
};

// Everything a source reports for one frame.
struct InputState {
  std::bitset<static_cast<size_t>(Key::Count)> keys;  // Keys held.
  bool fire1 = false;                                 // "Fire1" held (mouse button, pad button).
  math::Vec3 acceleration{0, -1, 0};                  // Device acceleration in g, device axes.
  math::Vec2 mousePosition;                           // Pixels from the top-left corner.
  math::Vec2 mouseDelta;                              // Pixels moved this frame.
  bool mouseHeld = false;                             // Primary mouse button held.
  math::Vec2 stick;                                   // Gamepad left stick, each axis -1..1.
  std::vector<Touch> touches;                         // Active touches.

  bool held(Key k) const { return keys.test(static_cast<size_t>(k)); }
  void set(Key k, bool on) { keys.set(static_cast<size_t>(k), on); }
};

// Something that produces the input of each frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills `state` for frame number `frame`; `state` holds the previous frame's values on entry.
  virtual void poll(uint64_t frame, InputState& state) = 0;
};

// Reads held keys and presses over frame ranges from a text file; see parseInputScript for the
// format. A tap holds the mouse, acting as touch 0, at its point as a real press would: on
// frame FIRST the touch begins and a MouseDown GUI event is queued; through LAST the mouse
// position is there and the mouse (so "Fire1") is held; on frame LAST + 1 the touch is reported
// once as ended, a MouseUp GUI event is queued and the mouse is no longer held.
class ScriptedInput : public InputSource {
 public:
  // One span: keys held from frame `first` to frame `last`, both included, with optionally a
  // device acceleration and a tap.
  struct Span {
    // An empty span at frame 0.
    Span() = default;
    // Keys (and optionally an acceleration and a tap) from frame `from` to `to`, both included.
    Span(uint64_t from, uint64_t to, std::vector<Key> held,
         std::optional<math::Vec3> accel = std::nullopt,
         std::optional<math::Vec2> pressAt = std::nullopt)
        : first(from), last(to), keys(std::move(held)), acceleration(accel), tap(pressAt) {}
    uint64_t first = 0, last = 0;
    std::vector<Key> keys;
    std::optional<math::Vec3> acceleration;
    std::optional<math::Vec2> tap;  // Pressed point as fractions (0..1) of the screen size.
  };
  // `engine` receives the taps' GUI events and gives the screen size that places them; null
  // uses the current engine when a tap comes.
  explicit ScriptedInput(std::vector<Span> spans, Engine* engine = nullptr)
      : spans_(std::move(spans)), engine_(engine) {}
  void poll(uint64_t frame, InputState& state) override;

 private:
  std::vector<Span> spans_;
  Engine* engine_;
};

// Parses an input script. One span per line; '#' starts a comment:
//   FIRST-LAST KEY [KEY ...]        keys held from frame FIRST to LAST inclusive (0-based)
//   FIRST-LAST accel X Y Z          device acceleration in g over those frames
//   FIRST-LAST tap X Y              a press held at X, Y (fractions 0..1 of the screen width
//                                   and height from the top-left corner) over those frames
// A line may combine keys, one accel and one tap; taps may not overlap in frames.
// Throws std::runtime_error("file:line: ...") on a malformed line.
std::vector<ScriptedInput::Span> parseInputScript(const std::string& text,
                                                  const std::string& fileName);

class Input {
 public:
  // Replaces the source (null: no input at all).
  void setSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
  // Adds a source that runs after the main one each frame and may add to or override its state
  // (the autopilot, for example).
  void addOverlay(std::unique_ptr<InputSource> source) { overlays_.push_back(std::move(source)); }
  // Polls the sources for frame `frame`, `dt` real seconds after the previous one; the engine
  // calls it at the start of every frame.
  void beginFrame(uint64_t frame, float dt = 0);

  // Key held in this frame.
  bool keyHeld(Key k) const { return current_.held(k); }
  // Key went down in this frame.
  bool keyPressed(Key k) const { return current_.held(k) && !previous_.held(k); }
  // Key went up in this frame.
  bool keyReleased(Key k) const { return !current_.held(k) && previous_.held(k); }
  // Virtual button held; only "Fire1" exists (mouse button, pad button, Space, Return).
  bool button(const std::string& name) const;
  // Virtual button went down in this frame.
  bool buttonPressed(const std::string& name) const;
  // Named axis: "Horizontal" and "Vertical" in -1..1 (arrows, WASD, stick), "Mouse X" and
  // "Mouse Y" in pixels moved this frame (y up). 0 for unknown names.
  float axis(const std::string& name) const;
  // Device acceleration in g (x right, y up, z out of the screen); (0, -1, 0) lying still upright.
  // Smoothed, calibrated and scaled by `tilt`: the reading steering uses.
  math::Vec3 acceleration() const { return tilt.map(tilt.filtered()); }
  // The accelerometer's reading of this frame as the device gave it, in g.
  math::Vec3 rawAcceleration() const { return current_.acceleration; }
  // The tilt calibration, sensitivity and smoothing applied to acceleration().
  TiltMapping tilt;
  // Which device drives, from the uses seen by each beginFrame; the touch-controls kit asks it
  // whether to show its controls.
  InputArbiter arbiter;
  // Whether tilt steers, so that tilting counts as a use; the game sets it with its control choice.
  bool tiltSteering = false;
  // Mouse position in pixels from the top-left corner.
  math::Vec2 mousePosition() const { return current_.mousePosition; }
  // Active touches of this frame.
  const std::vector<Touch>& touches() const { return current_.touches; }

  // Touch-controls query: true while an on-screen control holding `k` is pressed. Keys that no
  // active on-screen control handles answer from the keyboard.
  bool virtualKeyHeld(Key k) const;
  // Installed by the touch-controls kit: answers for the keys it handles, nullopt otherwise.
  void setVirtualKeyProvider(std::function<std::optional<bool>(Key)> provider) {
    virtualKeys_ = std::move(provider);
  }

  // The state of this frame, for GUI code that needs the raw values.
  const InputState& state() const { return current_; }
  // Overwrites this frame's state (tests).
  void setState(const InputState& s) {
    previous_ = current_;
    current_ = s;
    tilt.reset();
    tilt.filter(s.acceleration, 0);
  }

 private:
  std::unique_ptr<InputSource> source_;
  std::vector<std::unique_ptr<InputSource>> overlays_;
  std::function<std::optional<bool>(Key)> virtualKeys_;
  InputState current_, previous_;
};
