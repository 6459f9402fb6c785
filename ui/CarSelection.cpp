/*
 * Runs a page that shows one vehicle at a time and offers either a start button or a lock panel
 * for it. Which vehicle is shown is not kept in a field: it is read back from the active scene
 * objects, so browsing works by switching them. The unlock flags live in the saved store, seeded
 * by startUpStep() and read by Check_Car_Status(), which has to run after a change of vehicle or
 * flag to keep the buttons right.
 */
#include "ui/CarSelection.hpp"

#include "ads/AdsController.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "ui/saved_keys.hpp"

static const bool registered =
    registerType<CarSelection>("CarSelection", [](TypeBuilder<CarSelection>& t) {
      t.field("car", &CarSelection::car)
          .field("btnStart", &CarSelection::btnStart)
          .field("lockMenu", &CarSelection::lockMenu)
          .field("NotAvailable", &CarSelection::NotAvailable);
      t.operation("Check_Car_Status", &CarSelection::Check_Car_Status)
          .operation("Next", &CarSelection::Next)
          .operation("Previous", &CarSelection::Previous)
          .operation("StartButton", &CarSelection::StartButton)
          .operation("WatchRewardedVideo", &CarSelection::WatchRewardedVideo)
          .operation("Ad_Not_Available_Yet", &CarSelection::Ad_Not_Available_Yet);
    });

namespace {
bool shown(const SceneObject* o) {
  return o && o->activeInTree();
}
}  // namespace

void CarSelection::startUpStep() {
  SavedStore& store = engine().store();
  for (size_t i = 0; i < car.size(); ++i) {
    const int position = static_cast<int>(i);
    const std::string key = names::unlockCar(position);
    const int32_t seed = position == 0 ? 1 : 0;
    // A key that exists is not seeded again, so unlocked vehicles stay unlocked, and a vehicle
    // added to car gets its key on the next start of the page.
    if (!store.hasKey(key)) {
      store.setInt(key, seed);
      logInfo({}, "unlock car" + std::to_string(store.getInt(key, names::UnlockCarDefault)));
    } else {
      // A flag that is no number (edited by hand) starts again as a first visit leaves it, so
      // the first vehicle can always race.
      readCheckedInt(
          store, key, seed, [](int32_t) { return true; }, "an unlock flag (0 or 1)");
    }
    // Brings the buttons in line with the vehicle the scene starts with.
    if (shown(car[i])) Check_Car_Status(position);
  }
}

void CarSelection::Check_Car_Status(int i) {
  bool unlocked = engine().store().getInt(names::unlockCar(i), names::UnlockCarDefault) != 0;
  if (btnStart) btnStart->setActive(unlocked);
  if (lockMenu) lockMenu->setActive(!unlocked);
}

int CarSelection::Current_Car() const {
  for (size_t i = 0; i < car.size(); ++i)
    if (shown(car[i])) return static_cast<int>(i);
  return 0;
}

void CarSelection::Next() {
  // Written as i + 1 < size because size() - 1 would wrap around on an empty list.
  for (size_t i = 0; i + 1 < car.size(); ++i)
    if (shown(car[i])) {
      car[i]->setActive(false);
      if (car[i + 1]) car[i + 1]->setActive(true);
      Check_Car_Status(static_cast<int>(i + 1));
      // Must stop here: the next object is active now, so the loop would find it and move on
      // again, up to the last vehicle.
      return;
    }
}

void CarSelection::Previous() {
  for (size_t i = 1; i < car.size(); ++i)
    if (shown(car[i])) {
      car[i]->setActive(false);
      if (car[i - 1]) car[i - 1]->setActive(true);
      Check_Car_Status(static_cast<int>(i - 1));
      return;
    }
}

void CarSelection::StartButton() {
  // Stored before the scene changes, and kept even if loading fails.
  engine().store().setInt(names::Car, Current_Car());
  try {
    engine().loadScene(names::InstruccionesControles);
  } catch (const ContentError& e) {
    logError(sceneObject().path() + ": CarSelection", e.what());
  }
}

void CarSelection::WatchRewardedVideo() {
  if (AdsController* ads = AdsController::Instance()) {
    ads->ShowRewardBasedVideo(sceneObject());
    return;
  }
  // Without the controller no video can ever come: say so, as for a video not ready yet.
  logError(sceneObject().path() + ": CarSelection",
           "no advertising controller (the start-up scene creates it); no video to watch");
  Ad_Not_Available_Yet();
}

void CarSelection::Ad_Not_Available_Yet() {
  // The notice has to wait before it hides, so it runs as a routine and the caller is not held up.
  startRoutine(DelayMessage());
}

Routine CarSelection::DelayMessage() {
  if (NotAvailable) NotAvailable->setActive(true);
  co_await waitSeconds(1.0f);
  if (NotAvailable) NotAvailable->setActive(false);
}

void CarSelection::beforeDestroy() {
  // The advertising controller outlives this page; it must not reward a page that is gone.
  if (AdsController* ads = AdsController::Instance()) ads->forgetCarSelection(*this);
}
