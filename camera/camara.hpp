#pragma once
// The race camera rig. It takes the position of the followed object (the player's vehicle)
// and turns its yaw smoothly after the player's steered heading, so the view swings in behind
// the vehicle with a short lag; during a hard crash it stands still. It also owns the race
// standings: every vehicle's progress value, refreshed and sorted highest first after every
// frame, in which each vehicle looks up its own place during the next frame. At the start of a
// race it adds the pause overlay scene. In a run nobody watches (headless, without a trace) the
// rig stays put; the standings go on.

#include <vector>

#include "platform/core/Component.hpp"

class SceneObject;

class camara : public Script {
 public:
  // ---- Standings ----
  static inline std::vector<SceneObject*> carros;  // The race's vehicles, fixed at the start.
  static inline std::vector<float> distancias;     // Progress values, highest first.
  static inline int eliminados = 0;                // Zeroed at the start; nothing reads it.

  SceneObject* carrocontenedor = nullptr;  // The object whose position the rig takes.

  void startUpStep() override;
  void afterFrameStep() override;
  // Writes each vehicle's progress value into its entry, then sorts the list highest first.
  static void refreshStandings();

 private:
  float camerafakerotacion = 0;
};
