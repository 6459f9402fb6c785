#include "ui/CarSelection.hpp"

#include "ads/AdsController.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"

static const bool registered =
    registerType<CarSelection>("CarSelection", [](TypeBuilder<CarSelection>& t) {
      t.field("car", &CarSelection::car)
          .field("btnStart", &CarSelection::btnStart)
          .field("lockMenu", &CarSelection::lockMenu)
          .field("NotAvailable", &CarSelection::NotAvailable);
      t.operation("Check_Car_Status", &CarSelection::Check_Car_Status);
    });

void CarSelection::Check_Car_Status(int i) {
  bool unlocked = engine().store().getInt(names::unlockCar(i), names::UnlockCarDefault) != 0;
  if (btnStart) btnStart->setActive(unlocked);
  if (lockMenu) lockMenu->setActive(!unlocked);
}

int CarSelection::Current_Car() const {
  for (size_t i = 0; i < car.size(); ++i)
    if (car[i] && car[i]->activeInTree()) return static_cast<int>(i);
  return 0;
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
