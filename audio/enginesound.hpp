#pragma once
// The player's engine. The pitch of the engine loop climbs through each gear of a gear table
// and drops back at every gear change; the turbo raises it and the brake pulls it down. The
// level eases in towards half volume.

#include <vector>

#include "platform/core/Component.hpp"

class enginesound : public Script {
 public:
  // Gear table: ascending speeds (the player's speed units) at which the next gear begins.
  // Its last entry should lie above every speed the vehicle reaches.
  std::vector<float> cambiosdevelocidad;

  // Engine revolutions at `speed` with gear table `gears`: 1 at the bottom of a gear, rising
  // towards 2 at its top. At or above the last entry the top gear holds at 2; an empty table
  // gives 1.
  static float gearRevolutions(const std::vector<float>& gears, float speed);
  // Pitch of the engine loop: brake factor x (turbo boost / 100 x 0.25 + revolutions) + 0.65.
  static float enginePitch(float revoluciones, float freno, float turboboost);

  void startUpStep() override;
  void frameStep() override;

 private:
  float revoluciones = 0;  // This frame's revolutions, 1..2.
};
