#pragma once
// A fall-out volume: where a vehicle that leaves the road ends up (off a quay, down a drop).
// When the player's vehicle enters it, the hard-crash flag is raised and the driving step puts
// the vehicle back on the track. Opponents, and the player's vehicle once the race is over and
// its controller is off, are ignored.

#include "platform/core/Component.hpp"

class trigercaida : public Script {
 public:
  void onTriggerEntered(Collider& other) override;
};
