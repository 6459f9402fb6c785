#pragma once
// The warning arrow for the opponent right behind the player (the one whose place is one
// worse). While that opponent is within 20 units of the player's vehicle the arrow turns, in
// the horizontal plane, towards it and grows more opaque the closer it gets; otherwise it is
// fully transparent and keeps its last direction.
//
// Content: the arrow object's first child carries the visible mesh; its material's
// "_TintColor" alpha is the arrow's opacity.

#include <vector>

#include "platform/core/Component.hpp"

class MeshRenderer;
class SceneObject;

class flechaenmigo : public Script {
 public:
  // Distance in world units from which the chaser is shown.
  static constexpr float Reach = 20;

  // Opacity of the arrow for a chaser `distance` units from the player: 1 - distance / 20
  // inside the reach, 0 from the reach on.
  static float opacityAt(float distance);

  void startUpStep() override;
  void frameStep() override;

 private:
  // The opponent whose place is the player's plus one, among the vehicles; null if none.
  SceneObject* findChaser() const;

  std::vector<SceneObject*> carros;  // Every vehicle of the race, found at set-up.
  SceneObject* cerca = nullptr;      // This frame's chaser, or none.
  MeshRenderer* arrow = nullptr;     // The visible arrow (on the first child).
};
