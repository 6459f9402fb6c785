#pragma once
// The car-selection page of the main menu: one vehicle shown at a time, a start button for an
// unlocked one and a lock panel with a watch-video button for a locked one. The lock state,
// the vehicle shown and the "no video yet" notice are here (the advertising controller calls
// them); browsing, the start button and the key seeding at start are still to be built.

#include <vector>

#include "platform/core/Component.hpp"

class SceneObject;

class CarSelection : public Script {
 public:
  std::vector<SceneObject*> car;        // Vehicle display objects; the position is the number.
  SceneObject* btnStart = nullptr;      // Shown while the vehicle shown is unlocked.
  SceneObject* lockMenu = nullptr;      // Shown while it is locked.
  SceneObject* NotAvailable = nullptr;  // Notice that no video is ready.

  // Shows the start button when "UnlockCar" + i is non-zero, the lock panel otherwise.
  void Check_Car_Status(int i);
  // Position of the first vehicle object active in the tree; 0 if none is.
  int Current_Car() const;
  // Shows the "no video yet" notice for one second of game time.
  Routine DelayMessage();

  void beforeDestroy() override;
};
