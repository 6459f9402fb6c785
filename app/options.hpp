#pragma once
// The racer command line: what it may ask for, how it is read and the --help text.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct RunOptions {
  bool headless = false;
  bool listScenes = false;
  bool help = false;
  std::string scene;               // Empty: the first scene of the build list.
  std::optional<uint64_t> frames;  // Frames to run; unset in a window means "until closed".
  float dt = 1.0f / 60.0f;         // Fixed frame time (headless and screenshots).
  bool fixedDt = false;            // --dt was given (a window otherwise runs in real time).
  uint64_t seed = 1;
  int track = 0;  // --track: a track chosen before the first scene, as a level button does; 0 none.
  std::string inputFile;
  std::string storePath;
  std::string traceFile;
  std::vector<std::string> traceFields;
  std::string contentDir;
  std::string screenshotFile;
  int width = 1280, height = 720;  // --size: window (or headless screen) size in pixels.
  uint64_t screenshotFrame = 1;
  std::vector<std::pair<std::string, std::string>> adsSettings;  // --ads-load-seconds and friends
  bool autopilot = false;  // The autopilot presses the player's keys.
  bool report = false;     // Print the balancing report as the last line of standard output.
  bool benchmark = false;  // Run the fixed benchmark race and print its figures (benchmark.hpp).
};

// Parses argv; throws std::invalid_argument with a one-line message on a bad argument.
RunOptions parseRunOptions(int argc, char** argv);
// The --help text.
std::string usageText();
