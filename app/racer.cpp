// racer: the game, and the headless runner that tests, benchmarks and balancing runs use.

#include <cstdio>
#include <stdexcept>

#include "app/options.hpp"
#include "app/runner.hpp"

int main(int argc, char** argv) {
  RunOptions options;
  try {
    options = parseRunOptions(argc, argv);
  } catch (const std::invalid_argument& e) {
    // A mistake on the command line gets the usual answer of a command-line program rather
    // than a log line: the program, the mistake and where to read more.
    std::fprintf(stderr, "racer: %s\nTry 'racer --help'.\n", e.what());
    return 2;
  }
  return runRacer(options);
}
