/*
 * Checks how a row of carroseleccion objects settles on one vehicle from the stored "Car" number
 * within the first engine step. Each test writes the number to a store file in the temp directory,
 * creates candidates numbered 0 to 3, steps once and reads their active flags. A number that a
 * candidate has leaves only that one active; any other falls back to 0.
 */
#include "ui/carroseleccion.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/log.hpp"
#include "platform/store/SavedStore.hpp"

namespace {
// Stands in for a vehicle script on the same object: counts its starts.
class CountsStarts : public Script {
 public:
  // Static, so it adds up the starts of all instances; the test sets it to 0 before creating the
  // cars.
  static inline int started = 0;
  void startUpStep() override { ++started; }
};
}  // namespace

TEST(VehicleActivator, KeepsOnlyTheChosenCarAndItsScriptsStartAlone) {
  auto store =
      std::filesystem::temp_directory_path() / ("carsel_" + std::to_string(getpid()) + ".db");
  Engine engine;
  engine.setStorePath(store.string());
  engine.store().setInt("Car", 2);
  CountsStarts::started = 0;
  std::vector<SceneObject*> cars;
  for (int i = 0; i < 4; ++i) {
    SceneObject& car = engine.createObject("Car" + std::to_string(i));
    // The vehicle script comes first on the object, as it often does in content.
    car.addComponent<CountsStarts>();
    car.addComponent<carroseleccion>().carronumero = i;
    cars.push_back(&car);
  }
  engine.step(1.0f / 60);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cars[i]->activeFlag(), i == 2) << i;
  // Four counters were added, each ahead of carroseleccion, so 1 means the other three cars were
  // switched off before their counters could start.
  EXPECT_EQ(CountsStarts::started, 1);
  std::filesystem::remove(store);
}

TEST(VehicleActivator, AStoredNumberNoCandidateCarriesKeepsTheFirstVehicleWithOneLine) {
  // Just below, just above and far beyond the candidates 0 to 3.
  for (int stored : {-1, 4, 99}) {
    auto store = std::filesystem::temp_directory_path() /
                 ("carsel_bad_" + std::to_string(getpid()) + "_" + std::to_string(stored) + ".db");
    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
    {
      // The block destroys the engine while the sink still collects, and before the store file is
      // removed.
      Engine engine;
      engine.setStorePath(store.string());
      engine.store().setInt("Car", stored);
      std::vector<SceneObject*> cars;
      for (int i = 0; i < 4; ++i) {
        SceneObject& car = engine.createObject("Car" + std::to_string(i));
        car.addComponent<carroseleccion>().carronumero = i;
        cars.push_back(&car);
      }
      engine.step(1.0f / 60);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(cars[i]->activeFlag(), i == 0) << stored << " " << i;
      // The fallback of -7 can't be mistaken for a vehicle, so 0 shows that the key itself was
      // rewritten.
      EXPECT_EQ(engine.store().getInt("Car", -7), 0) << stored;
    }
    setLogSink(previous);
    ASSERT_EQ(logged.size(), 1u) << stored;
    EXPECT_NE(logged[0].find("key \"Car\": " + std::to_string(stored) +
                             " is not the number of a vehicle in this race; using 0"),
              std::string::npos)
        << logged[0];
    std::filesystem::remove(store);
  }
}
