#pragma once
// The computer driver of a vehicle. Every opponent carries one, and so does the player's
// vehicle, where it sleeps until the race manager hands the vehicle over at the finish.
//
// The driver does not aim at the waypoints: it accelerates along its own heading and turns
// away from borders and other vehicles that its two diagonal probe rays see, the nearer the
// harder. The waypoints only count its progress (waypoint, lap, progress value, place). A
// rubber band ties its pace to the player's place: the better the player is placed, the more
// boost the opponents may build up, while the race difficulty scales how much of their own
// speed counts. In survival an opponent whose health falls below zero is taken down, announced
// with a popup and switched off five seconds later.

#include <cstdint>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"
#include "vehicle/race_progress.hpp"

class CharacterCapsule;
class SceneObject;

class enemigo : public Script {
 public:
  static inline bool espera = false;  // The race is on hold (start countdown).

  float aceleracion = 240;      // Speed grows by twice this per second.
  float velocidadMaxima = 210;  // Speed ceiling is twenty times this.
  float speed = 0;              // Current speed; s travels s x 0.02 units per second.
  float rotateSpeed = 20;       // Turning gain of the probe rays.
  float slowrotacion = 0;       // Heading of the motion, degrees.
  float enemyfakerotacion = 0;  // Steered heading, degrees.
  int32_t punto = 1;            // Number of the waypoint last reached.
  float puntoreal = 50;         // Progress value ranked by the standings.
  int32_t posicion = 1;         // Place in the race, 1 = leader.
  int32_t lap = 1;              // Current lap.
  bool eliminado = false;       // Taken down (survival).
  float health = 100;           // Health in survival.

  // Set by the race manager just before it wakes this driver on the player's vehicle at the end
  // of a race, so that the set-up does not hand the vehicle back to the player.
  bool handedOver = false;

  void startUpStep() override;
  void frameStep() override;
  // Puts the vehicle back on the waypoint it reached last, with that waypoint's angles.
  void reset();

  // The ceiling the rubber-band boost climbs towards, from the player's place.
  float boostCeiling() const;
  // Current rubber-band boost and the offset that half of it adds to the speed when moving.
  float boost() const { return boostenemy; }
  float boostOffset() const { return boostenemyoffset; }

 private:
  // The per-frame steps, in order.
  void checkTakedown(float dt);
  void updateSpeed(float dt);
  // One probe ray along the local direction; `side` +1 turns right on a hit, -1 left.
  void probe(math::Vec3 localDirection, float side, float dt);
  void setHeading();
  void travel(float dt);
  void countProgress();
  // The take-down popup when opponents are left.
  void announceTakedown();

  SceneObject* waypoints = nullptr;
  race_progress::PathPoints pathPoints;  // The waypoints' world positions.
  std::vector<int32_t> nearWaypoints;    // Scratch: the waypoints worth measuring to.
  bool pathValid = false;                // The path can be counted against (checked at set-up).
  CharacterCapsule* capsule = nullptr;
  float gravedad = -0.1f;
  float boostenemy = 1;
  float boostenemyoffset = 0;
  float eliminadotiempo = 5;
};
