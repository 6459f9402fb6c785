#pragma once
// The scene "Loading": a second after it opens, the chosen track's race scene ("TrackLog" n is
// entry n - 1 of `Levels`) starts loading in the background, at low priority, and replaces
// this scene once it is ready. Every entry of `Levels` must be a scene of the build list; the
// scene is refused at start-up otherwise.

#include <string>
#include <vector>

#include "platform/core/Component.hpp"

class Loading : public Script {
 public:
  std::vector<std::string> Levels;  // Race scene of each track, track 1 first.
  float delay = 1;                  // Seconds before loading starts; -100 once it has.

  // Reads "TrackLog", loads its race scene asynchronously and waits until it is in.
  Routine loadlevel();

  void startUpStep() override;
  void frameStep() override;

 private:
  bool refused = false;  // `Levels` names a scene the build list lacks: nothing is loaded.
};
