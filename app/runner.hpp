#pragma once
// The racer command line: options, the headless frame loop and the per-frame trace.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class Engine;

struct RunOptions {
  bool headless = false;
  bool listScenes = false;
  bool help = false;
  std::string scene;               // Empty: the first scene of the build list.
  std::optional<uint64_t> frames;  // Frames to run; unset in a window means "until closed".
  float dt = 1.0f / 60.0f;         // Fixed frame time (headless and screenshots).
  bool fixedDt = false;            // --dt was given (a window otherwise runs in real time).
  uint64_t seed = 1;
  std::string inputFile;
  std::string storePath;
  std::string traceFile;
  std::vector<std::string> traceFields;
  std::string contentDir;
  std::string screenshotFile;
  uint64_t screenshotFrame = 1;
  std::vector<std::pair<std::string, std::string>> adsSettings;  // --ads-load-seconds and friends
  bool autopilot = false;  // The autopilot presses the player's keys.
  bool report = false;     // Print the balancing report as the last line of standard output.
};

// Parses argv; throws std::invalid_argument with a one-line message on a bad argument.
RunOptions parseRunOptions(int argc, char** argv);
// The --help text.
std::string usageText();

// Writes one JSON object per frame with the named class-wide ("Class.field") and per-object
// fields; unknown names are rejected when it is made.
class TraceWriter {
 public:
  // Throws std::invalid_argument naming an unknown class or field.
  TraceWriter(std::ostream& out, std::vector<std::string> fields);
  // Appends the line of the frame that just ran.
  void writeFrame(Engine& engine);

 private:
  std::ostream& out_;
  std::vector<std::string> fields_;
};

// Sets up an engine from the options (content root, build list, store, seed, input) and loads
// the first scene; returns false with a message on stderr when that fails.
bool prepareEngine(Engine& engine, const RunOptions& options);

// Runs the whole program for parsed options; returns the exit code.
int runRacer(const RunOptions& options);
