#pragma once
// The race camera rig. It takes the position of the followed object (the player's vehicle)
// and turns its yaw smoothly after the player's steered heading, so the view swings in behind
// the vehicle with a short lag; during a hard crash it stands still. It also owns the race
// standings, whose refresh is still to be built: for now it holds their lists.

#include <vector>

#include "platform/Component.hpp"

class GameObject;

class camara : public Script {
 public:
  // ---- Standings ----
  static inline std::vector<GameObject*> carros;  // The race's vehicles, fixed at the start.
  static inline std::vector<float> distancias;    // Progress values, highest first.
  static inline int eliminados = 0;
  static void resetStatics() {
    carros.clear();
    distancias.clear();
    eliminados = 0;
  }

  GameObject* carrocontenedor = nullptr;  // The object whose position the rig takes.

  void start() override;
  void lateUpdate() override;

 private:
  float camerafakerotacion = 0;
};
