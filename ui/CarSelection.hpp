#pragma once
// The car-selection page of the main menu: one vehicle shown at a time, browsed with the
// arrows; a start button for an unlocked one and a lock panel with a watch-video button for a
// locked one. The first visit creates every vehicle's unlock key (only the first vehicle
// unlocked); a rewarded video that pays out unlocks exactly the vehicle shown (the advertising
// controller calls back Current_Car and Check_Car_Status); when no video is ready a notice
// shows for a second. Adding a vehicle is adding an entry to `car`.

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
  // Shows the vehicle after the one shown; nothing on the last.
  void Next();
  // Shows the vehicle before the one shown; nothing on the first.
  void Previous();
  // Stores the vehicle shown as "Car" and goes on to the control choice.
  void StartButton();
  // Asks the advertising controller for a rewarded video for this page.
  void WatchRewardedVideo();
  // Starts the "no video yet" notice.
  void Ad_Not_Available_Yet();
  // Shows the "no video yet" notice for one second of game time.
  Routine DelayMessage();

  void startUpStep() override;
  void beforeDestroy() override;
};
