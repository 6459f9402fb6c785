#pragma once
// A fresh engine for a game-script test: class-wide state back at its initial values, a
// scratch saved store that is removed afterwards, and helpers to hold keys and run frames.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

// A scratch folder, removed when it goes (after the engine that uses it).
struct ScratchDir {
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "racer-game-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

struct GameTest : ::testing::Test {
  GameTest() {
    TypeRegistry::instance().resetAllStatics();
    engine.setStorePath((dir.path / "progress.db").string());
  }
  ~GameTest() override { TypeRegistry::instance().resetAllStatics(); }

  // Holds exactly these keys from the next frame on.
  void hold(std::initializer_list<Key> keys) {
    InputState s = engine.input.state();
    s.keys.reset();
    for (Key k : keys) s.set(k, true);
    engine.input.setState(s);
  }
  // Tilts the device: acceleration x in g from the next frame on.
  void tilt(float x) {
    InputState s = engine.input.state();
    s.acceleration = {x, -1, 0};
    engine.input.setState(s);
  }
  // Runs n frames of dt seconds.
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine.step(dt);
  }

  ScratchDir dir;
  Engine engine;
};
