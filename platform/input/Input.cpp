/*
 * Produces one input state per frame and answers queries about it. Script text is parsed into
 * spans of frames, which a scripted source replays as keys, acceleration and taps. At the start of
 * a frame the previous state is kept, the main source and then the overlays write the new one, and
 * the tilt filter and device arbiter are updated from it. Button presses are found by comparing
 * the two kept states, so they are right only when a frame begins exactly once.
 */
#include "platform/input/Input.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "platform/core/Engine.hpp"

namespace {
// Indexed by Key, so the order must follow the enum; the assertion below checks only the number of
// names.
const char* const KeyNames[] = {"None",  "Up",     "Down",      "Left", "Right", "X",  "Escape",
                                "Space", "Return", "Backspace", "Tab",  "F1",    "F3", "F4",
                                "F11",   "A",      "D",         "S",    "W"};
static_assert(sizeof(KeyNames) / sizeof(KeyNames[0]) == static_cast<size_t>(Key::Count));

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Reads the next word as a finite number; false if it is missing or not entirely a number.
bool readNumber(std::istringstream& words, float& out) {
  std::string word;
  if (!(words >> word)) return false;
  char* end = nullptr;
  out = std::strtof(word.c_str(), &end);
  // The whole word must be used up, so "0.5x" and "inf" are both refused.
  return end == word.c_str() + word.size() && std::isfinite(out);
}

// A tap's frames and the line it came from, to find overlapping taps.
struct TapLine {
  uint64_t first, last;
  int line;
};
}  // namespace

const char* keyName(Key k) {
  size_t i = static_cast<size_t>(k);
  return i < static_cast<size_t>(Key::Count) ? KeyNames[i] : "None";
}

Key keyFromName(const std::string& name) {
  std::string n = lower(name);
  // Starts at 1 to skip None, so a script that spells out "none" gets an unknown key error.
  for (size_t i = 1; i < static_cast<size_t>(Key::Count); ++i)
    if (lower(KeyNames[i]) == n) return static_cast<Key>(i);
  return Key::None;
}

std::vector<ScriptedInput::Span> parseInputScript(const std::string& text,
                                                  const std::string& fileName) {
  std::vector<ScriptedInput::Span> spans;
  std::vector<TapLine> taps;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // Cutting at the hash leaves a comment-only line without words, and it is then skipped like a
    // blank one.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string range;
    if (!(words >> range)) continue;
    auto fail = [&](const std::string& what) {
      throw std::runtime_error(fileName + ":" + std::to_string(lineNo) + ": " + what);
    };
    ScriptedInput::Span span;
    size_t dash = range.find('-');
    try {
      size_t used = 0;
      if (dash == std::string::npos) {
        span.first = span.last = std::stoull(range, &used);
        // stoull stops at the first character it can't use: "12x" gives used 2 against a size of
        // 3. The runtime_error thrown here is not a logic_error, so it passes the catch below with
        // its own message.
        if (used != range.size()) fail("bad frame range \"" + range + "\"");
      } else {
        std::string a = range.substr(0, dash), b = range.substr(dash + 1);
        span.first = std::stoull(a, &used);
        if (used != a.size()) fail("bad frame range \"" + range + "\"");
        span.last = std::stoull(b, &used);
        if (used != b.size()) fail("bad frame range \"" + range + "\"");
      }
    } catch (const std::logic_error&) {
      fail("bad frame range \"" + range + "\" (expected FIRST-LAST)");
    }
    if (span.last < span.first) fail("frame range \"" + range + "\" ends before it starts");
    std::string word;
    while (words >> word) {
      if (lower(word) == "accel") {
        math::Vec3 a;
        if (!(words >> a.x >> a.y >> a.z)) fail("accel needs three numbers");
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z) || a.length() > 100)
          fail("accel is at most 100 (in g) along all three axes together");
        span.acceleration = a;
        continue;
      }
      if (lower(word) == "tap") {
        if (span.tap) fail("one tap per line");
        math::Vec2 p;
        if (!readNumber(words, p.x) || !readNumber(words, p.y))
          fail("tap needs two numbers, X and Y");
        if (p.x < 0 || p.x > 1 || p.y < 0 || p.y > 1)
          fail("tap X and Y are fractions of the screen, from 0 to 1");
        // Both ends are inclusive: 10-20 and 20-30 share frame 20 and clash, while 10-20 and 21-30
        // are accepted.
        for (const TapLine& t : taps)
          if (span.first <= t.last && t.first <= span.last)
            fail("tap overlaps the tap of line " + std::to_string(t.line) +
                 " (one press at a time)");
        taps.push_back({span.first, span.last, lineNo});
        span.tap = p;
        continue;
      }
      Key k = keyFromName(word);
      if (k == Key::None) fail("unknown key \"" + word + "\"");
      span.keys.push_back(k);
    }
    if (span.keys.empty() && !span.acceleration && !span.tap)
      fail("a span needs keys, accel or tap");
    spans.push_back(std::move(span));
  }
  return spans;
}

// Rebuilds the state from the spans instead of tracking changes. Overlapping spans add their keys
// together, and the later span in the list wins for acceleration.
void ScriptedInput::poll(uint64_t frame, InputState& state) {
  state.keys.reset();
  state.fire1 = false;
  state.acceleration = {0, -1, 0};
  state.mouseHeld = false;
  state.touches.clear();
  const Span* pressing = nullptr;  // The tap held in this frame.
  const Span* lifting = nullptr;   // The tap that ended in the frame before.
  for (const Span& s : spans_) {
    // A tap over 10-12 lifts on frame 13. The test for frame 0 keeps the unsigned subtraction from
    // wrapping round.
    if (s.tap && frame > 0 && s.last == frame - 1) lifting = &s;
    if (frame < s.first || frame > s.last) continue;
    for (Key k : s.keys) state.set(k, true);
    if (s.acceleration) state.acceleration = *s.acceleration;
    if (s.tap) pressing = &s;
  }
  state.fire1 = state.held(Key::Space) || state.held(Key::Return);
  if (!pressing && !lifting) return;

  // Looked up only once a tap needs it, so spans of keys and acceleration run without an engine.
  Engine& engine = engine_ ? *engine_ : Engine::current();
  const math::Vec2 screen = engine.screenSize();
  // A tap at 0.5, 0.25 on an 800 x 600 screen lands on pixel 400, 150.
  auto pixel = [&](const Span& s) { return math::Vec2{s.tap->x * screen.x, s.tap->y * screen.y}; };
  // The lift goes first, so a press starting right after it is a new press.
  if (lifting) {
    const math::Vec2 at = pixel(*lifting);
    state.touches.push_back(Touch{0, at, false, true});
    state.mousePosition = at;
    engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseUp, at, 0, false});
  }
  if (pressing) {
    const math::Vec2 at = pixel(*pressing);
    // Touch and GUI event both start on the first frame only; later frames report the same touch
    // as held.
    const bool began = frame == pressing->first;
    state.touches.push_back(Touch{0, at, began, false});
    state.mousePosition = at;
    state.mouseHeld = true;
    if (began) engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, at, 0, false});
  }
}

void Input::beginFrame(uint64_t frame, float dt) {
  previous_ = current_;
  InputState next = current_;
  // The state carries over from the last frame, so without this a source that reports no movement
  // would repeat the old one.
  next.mouseDelta = {};
  if (source_) source_->poll(frame, next);
  for (auto& o : overlays_) o->poll(frame, next);
  current_ = next;
  // Must be read before the filter runs, since acceleration() maps the filter's current value and
  // the arbiter needs the tilt from both sides of the update.
  const float previousTiltX = acceleration().x;
  tilt.filter(current_.acceleration, dt);
  arbiter.observe(previous_, current_, previousTiltX, acceleration().x, tiltSteering);
}

bool Input::button(const std::string& name) const {
  return name == "Fire1" && (current_.fire1 || current_.mouseHeld);
}

bool Input::buttonPressed(const std::string& name) const {
  // Space, Return, pad and mouse form one button: pressing the mouse while Space is already held
  // is not a new press.
  return name == "Fire1" && (current_.fire1 || current_.mouseHeld) &&
         !(previous_.fire1 || previous_.mouseHeld);
}

float Input::axis(const std::string& name) const {
  auto keyAxis = [&](Key neg, Key pos, Key neg2, Key pos2, float stick) {
    // Opposite keys cancel to 0. Key and stick add up before the clamp, so D with the stick at 0.5
    // gives 1.5, cut to 1.
    float v = (current_.held(pos) || current_.held(pos2) ? 1.0f : 0.0f) -
              (current_.held(neg) || current_.held(neg2) ? 1.0f : 0.0f);
    return math::clamp(v + stick, -1.0f, 1.0f);
  };
  if (name == "Horizontal") return keyAxis(Key::Left, Key::Right, Key::A, Key::D, current_.stick.x);
  if (name == "Vertical") return keyAxis(Key::Down, Key::Up, Key::S, Key::W, current_.stick.y);
  if (name == "Mouse X") return current_.mouseDelta.x;
  // Pixel rows grow downwards, while this axis is positive upwards.
  if (name == "Mouse Y") return -current_.mouseDelta.y;
  return 0.0f;
}

bool Input::virtualKeyHeld(Key k) const {
  if (virtualKeys_)
    if (auto answer = virtualKeys_(k)) return *answer;
  return keyHeld(k);
}
