// Input scripts (--input FILE): any text is either read into spans or refused with one
// runtime_error naming the line; the spans then drive a few frames of input.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Taps press the screen of an engine, as in the game, where input always belongs to one.
  static Engine engine;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptedInput::Span> spans;
  try {
    spans = parseInputScript(text, "fuzz.txt");
  } catch (const std::runtime_error&) {
    return 0;
  }
  std::vector<uint64_t> frames = {0, 1, 2};
  for (const ScriptedInput::Span& s : spans) {
    frames.push_back(s.first);
    frames.push_back(s.last);
  }
  ScriptedInput input(std::move(spans), &engine);
  InputState state;
  for (uint64_t frame : frames) input.poll(frame, state);
  return 0;
}
