// racer: the game, and the headless runner that tests, benchmarks and balancing runs use.

#include <cstdio>
#include <stdexcept>

#include "app/runner.hpp"

int main(int argc, char** argv) {
  RunOptions options;
  try {
    options = parseRunOptions(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "racer: %s\nTry 'racer --help'.\n", e.what());
    return 2;
  }
  return runRacer(options);
}
