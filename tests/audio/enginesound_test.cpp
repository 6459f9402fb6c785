/*
 * Drives the engine sound through the player's speed, brake factor and turbo boost, steps a frame
 * and reads the pitch and level back from the AudioSource on the same object. The expected pitches
 * follow one formula: freno x (revolutions + boost / 100 x 0.25) + 0.65, with revolutions running
 * from 1 to 2 across a gear. Two tests need no scene: one calls gearRevolutions directly, the
 * other holds the car prefabs to the rule the gear table relies on.
 */
#include "audio/enginesound.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/json_file.hpp"
#include "tests/audio/race_sounds_fixture.hpp"

namespace {

// Members are built in order, so engineSound must stay above source, which is looked up through
// it. The gear table is filled in before any frame runs.
struct EngineSound : RaceSoundsTest {
  enginesound& engineSound = [this]() -> enginesound& {
    auto& e = soundObject<enginesound>("EngineSound", clipOfSeconds(1));
    e.cambiosdevelocidad = {100, 200, 300};
    return e;
  }();
  AudioSource& source = *engineSound.sceneObject().getComponent<AudioSource>();
};

}  // namespace

TEST_F(EngineSound, PitchClimbsThroughEachGearAndDropsAtTheChange) {
  struct Case {
    float speed, freno, turboboost, pitch;
  } cases[] = {
      {0, 1, 0, 1.65f},          // Bottom of first gear: freno + 0.65.
      {0, 0.5f, 0, 1.15f},       // The brake pulls it down.
      {0, 0, 0, 0.65f},          // Standing on the brake.
      {50, 1, 0, 2.15f},         // Half way up first gear.
      {150, 1, 0, 2.15f},        // Half way up second gear.
      {199, 1, 0, 2.64f},        // Just before the change...
      {200, 1, 0, 1.65f},        // ...and just after it.
      {250, 1, 0, 2.15f},        // Top gear.
      {150, 1, 100, 2.40f},      // Turbo: + boost / 100 x 0.25.
      {150, 0.5f, 100, 1.525f},  // The brake scales the turbo too.
  };
  for (const Case& c : cases) {
    // The player's controller is disabled, so the speed written here is still in place when the
    // sound script reads it.
    carroprincipal::Sspeed = c.speed;
    player.freno = c.freno;
    player.turboboost = c.turboboost;
    frames(1);
    EXPECT_NEAR(source.pitch(), c.pitch, 1e-4)
        << "speed " << c.speed << ", freno " << c.freno << ", turbo " << c.turboboost;
  }
}

// Only speed changes here, and the expected values fit a freno of 1 and no boost: 299 gives 1.99 +
// 0.65 = 2.64.
TEST_F(EngineSound, AtAndAboveTheLastGearChangeTheTopGearHolds) {
  struct Case {
    float speed, pitch;
  } cases[] = {
      {299, 2.64f}, {299.99f, 2.65f}, {300, 2.65f}, {450, 2.65f}, {100000, 2.65f},
  };
  for (const Case& c : cases) {
    carroprincipal::Sspeed = c.speed;
    frames(1);
    EXPECT_NEAR(source.pitch(), c.pitch, 1e-3) << "speed " << c.speed;
  }
}

// Revolutions are 1 plus the share of the gear covered: 150 lies half way from 100 to 200, so 1.5.
// A speed equal to an entry already belongs to the next gear, except at the last entry, where the
// result stays 2.
TEST(EngineGears, RevolutionsAcrossTheTable) {
  const std::vector<float> gears = {100, 200, 300};
  struct Case {
    float speed, revs;
  } cases[] = {{0, 1}, {150, 1.5f}, {199, 1.99f}, {200, 1}, {300, 2}, {301, 2}};
  for (const Case& c : cases)
    EXPECT_NEAR(enginesound::gearRevolutions(gears, c.speed), c.revs, 1e-5) << c.speed;
  EXPECT_FLOAT_EQ(enginesound::gearRevolutions({}, 500), 1) << "no table: one steady pitch";
}

TEST_F(EngineSound, TheLevelEasesTowardsHalfByTwoPercentOfTheGapEachFrame) {
  source.setVolume(0);
  frames(1);
  EXPECT_NEAR(source.volume(), 0.01f, 1e-6);
  // With the frame above this makes 100 frames, each leaving 98% of the gap, so the level is about
  // 0.434.
  frames(99);
  EXPECT_NEAR(source.volume(), 0.5f * (1 - std::pow(0.98f, 100)), 1e-4);
  source.setVolume(1);
  frames(1);
  EXPECT_NEAR(source.volume(), 0.99f, 1e-6);
}

TEST_F(EngineSound, WithoutThePlayersVehicleTheSourceIsLeftAlone) {
  carroprincipal::carro = nullptr;
  // With the vehicle present, one frame would already ease this to 0.206.
  source.setVolume(0.2f);
  source.setPitch(1.3f);
  carroprincipal::Sspeed = 150;
  frames(3);
  EXPECT_FLOAT_EQ(source.volume(), 0.2f);
  EXPECT_FLOAT_EQ(source.pitch(), 1.3f);
}

TEST(EngineGearContent, EveryPlayerCarHasAGearChangeAboveItsTopSpeed) {
  // The speed only approaches MaxSpeed from below, so an entry above it covers every speed.
  int cars = 0;
  for (const auto& file : std::filesystem::directory_iterator(
           std::filesystem::path(RACER_SOURCE_DIR) / "content/prefabs/cars")) {
    const nlohmann::json prefab = readJsonFile(file.path().string());
    float maxSpeed = 0;
    std::vector<float> gears;
    // A std::function, so that the lambda can call itself for the children. Objects without a list
    // of components or children count as having an empty one, which ends the descent.
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& o) {
      for (const auto& c : o.value("components", nlohmann::json::array())) {
        if (c["type"] == "carroprincipal") maxSpeed = c["fields"]["MaxSpeed"].get<float>();
        if (c["type"] == "enginesound")
          gears = c["fields"]["cambiosdevelocidad"].get<std::vector<float>>();
      }
      for (const auto& child : o.value("children", nlohmann::json::array())) visit(child);
    };
    visit(prefab);
    SCOPED_TRACE(file.path().filename().string());
    // Must stop the test here, as back() below is undefined on an empty table.
    ASSERT_FALSE(gears.empty());
    EXPECT_TRUE(std::is_sorted(gears.begin(), gears.end()));
    EXPECT_GT(gears.back(), maxSpeed);
    ++cars;
  }
  // An empty folder would otherwise pass without a single car checked.
  EXPECT_GT(cars, 0);
}
