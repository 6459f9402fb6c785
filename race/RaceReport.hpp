#pragma once
// The balancing report of a race run: how every vehicle of the race did, for the designers who
// tune the opponents and the tracks. It watches the race after every frame (laps and their
// times from the end of the start hold, places, wall and vehicle contacts, speeds) and keeps
// the standings of the moment the race ended; json() gives the whole report.
//
// {"scene": "Race1Circuito", "mode": "Circuito", "frames": 9000, "ended": true, "win": false,
//  "laps_to_race": 3, "difficulty": 0.65, "race_seconds": 151.2, "end_frame": 9251,
//  "vehicles": [{"name": "Player", "player": true, "laps": 3, "place": 2,
//                "progress": 40301.6, "best_lap_seconds": 48.9, "lap_seconds": [...],
//                "finish_seconds": 151.2, "wall_contacts": 4, "wall_seconds": 1.3,
//                "vehicle_contacts": 2, "hard_crashes": 1, "top_speed": 61.2,
//                "average_speed": 55.0, "pickups": 3, "takedowns": 0, "turbo_used": 45.5}]}
// Times are game seconds from the end of the start hold; speeds world units per second.
// "hard_crashes" counts the player's crash flights (the opponents never crash: always 0).
// The player's entry also tells the pickups it took, the opponents it took down and, outside
// survival, the turbo reserve it spent; in survival the player's entry gives its remaining
// "energy" and each opponent's its remaining "health".
// "laps", "place", "progress" (the standings' value), contacts and speeds are those of the
// moment the race ended (or the run stopped, if it did not end); lap times and "finish_seconds"
// (when the vehicle completed the race's laps) go on while the run does, so the opponents'
// finishing times after the player's show the gaps.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"

class Finish;

class RaceReport : public EngineModule {
 public:
  explicit RaceReport(Engine& engine);
  ~RaceReport() override;

  // The report of everything watched so far.
  nlohmann::json json() const;
  // True once the race has ended (the finish screen is open or the race manager says so).
  bool ended() const { return endFrame_ != 0; }

  void beforeGuiPass() override;
  void objectDestroyed(SceneObject& object) override;

  // Counts the contacts of one vehicle's capsule; the report puts one on every vehicle.
  class ContactCounter;

 private:
  struct Vehicle {
    SceneObject* object = nullptr;  // Null once the vehicle has been destroyed.
    std::string name;
    bool player = false;
    ContactCounter* counter = nullptr;
    int32_t maxLap = 1;
    int32_t lapsAtEnd = 0;
    int32_t place = 1;
    float progress = 0;
    double lastLapMark = 0;
    std::vector<double> lapSeconds;
    double finishSeconds = -1;
    int wallContacts = 0, vehicleContacts = 0;
    double wallSeconds = 0;
    bool touchingWall = false, touchingVehicle = false;
    int hardCrashes = 0;
    bool crashing = false;  // The player's crash flight was under way at the last look.
    double topSpeed = 0, distance = 0;
    math::Vec3 lastPosition;
    float health = 100;  // An opponent's health.
  };
  void findVehicles();
  void watch(Vehicle& v, double now, float dt);
  // The vehicle's progress value (laps x 10000 + waypoint x 100 + closeness to the next).
  float progress(const Vehicle& v) const;
  // Lap counter and place of the vehicle's racing controller.
  void standing(const Vehicle& v, int32_t& lap, int32_t& place) const;

  Engine& engine_;
  Finish* finish_ = nullptr;
  std::vector<Vehicle> vehicles_;
  std::string scene_;
  bool found_ = false;
  double startTime_ = -1;  // Game time the start hold ended.
  double endTime_ = 0;
  uint64_t endFrame_ = 0;
  uint64_t frames_ = 0;
  bool win_ = false;
  int32_t pickupsBefore_ = 0;  // Pickups taken before this race.
  int32_t pickups_ = 0;
  int32_t takedowns_ = 0;
  float energy_ = 0;
  float lastTurbo_ = 0;
  double turboUsed_ = 0;
};
