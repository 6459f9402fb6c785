#pragma once
// Runs the racer for its parsed command line: lists the scenes, or sets up an engine with what
// the options ask for (autopilot, report, trace) and hands it to the headless or the windowed
// frame loop.

#include "app/options.hpp"

class Engine;

// Sets up an engine from the options (content root, build list, store, seed, input) and loads
// the first scene; returns false with an error logged when that fails.
bool prepareEngine(Engine& engine, const RunOptions& options);

// Runs the whole program for parsed options; returns the exit code.
int runRacer(const RunOptions& options);
