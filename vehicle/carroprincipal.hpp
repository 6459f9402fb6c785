#pragma once
// The player's vehicle controller. A race has one player vehicle, so the values the rest of
// the race needs about it (crash state, heading, lap, labels, the start hold) are class-wide:
// the camera, HUD, sounds, effects, pickups and opponents read them directly.
//
// The driving model is arcade and kinematic: `speed` grows towards `MaxSpeed`, a turbo bonus
// rides on top, the brake factor `freno` scales the whole displacement, and the vehicle
// travels along a heading (`slowrotacion`) that lags behind the steered body heading
// (`fakerotacion`), which gives the drift. The vehicle moves only through its character
// capsule, which resolves collisions with the scenery.
//
// The capsule's contact reports record the last wall contact during the move and play its
// sparks and camera shake at once; after the move the step resolves that contact (a deflection,
// a stop or a hard crash, see wall_contact), then counts the race progress (waypoints, laps,
// place, the HUD labels); between the two its box answers any vehicle contact (collisionOBB).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"
#include "vehicle/race_progress.hpp"

class CharacterCapsule;
class ParticleEmitter;
class SceneObject;
class collisionOBB;

class carroprincipal : public Script {
 public:
  // ---- Race-wide vehicle state ----
  static inline bool choque = false;           // A wall contact waits to be resolved.
  static inline bool choquefuerte = false;     // Hard crash: flying until put back on the track.
  static inline math::Vec3 choquedireccion;    // Last wall contact normal x 0.25.
  static inline float choquerotacionz = 0;     // Roll kick of a contact or a crash.
  static inline float choquerotacionx = 0;     // Chassis pitch during a crash, 0..15.
  static inline float choquerotaciony = 0;     // Spin direction of a crash, +1 or -1.
  static inline math::Vec3 choquemovimiento;   // Crash flight velocity, world units per second.
  static inline SceneObject* carro = nullptr;  // The player's vehicle object.
  static inline int32_t posicionBoost = 4;     // Vehicles behind the player.
  static inline float cfield = 0;              // Base field of view of the race camera.
  static inline math::Vec3 suelonormal;        // Ground normal (unused).
  static inline float Sspeed = 0;              // The player's speed, published every step.
  static inline float Smaxspeed = 300;         // The player's top speed, published with it.
  static inline float fakerotacion = 0;        // Steered heading, degrees, not wrapped.
  static inline int32_t lap = 1;               // The player's current lap.
  static inline std::string posicionshow = "4/4";  // Place label.
  static inline std::string lapshow = "1/2";       // Lap label.
  static inline float steering = 0;       // About -2..2 (keys, touch), x4 acceleration (tilt).
  static inline float steeringwheel = 0;  // Steering input ramp, -1..1.
  static inline float espera = 3;         // Unused.
  static inline float conteo = 3;         // Start hold, seconds; the vehicle stands while >= 0.

  // ---- Content ----
  SceneObject* sonidochoque = nullptr;  // Unused.
  float velocidady = 0;                 // Fall speed, units per second (set to 10 every step).
  float MaxSpeed = 300;                 // Top speed, speed units.
  float acceleracion = 20;              // Speed units per second (doubled on the throttle).
  float speed = 0;                      // Current speed, speed units.
  float rotateSpeed = 3;                // Unused.
  float slowrotacion = 0;               // Travel heading, degrees; lags `fakerotacion`.
  int32_t punto = 1;                    // Number of the waypoint last reached.
  float puntoreal = 0;                  // Progress value ranked by the standings.
  int32_t posicion = 1;                 // Place, 1 = leader.
  float freno = 1;                      // Brake factor: 1 free running, 0 standing.
  SceneObject* chispas = nullptr;       // Spark emitter object.
  float turboboost = 0;                 // Turbo bonus added to `speed` for travel.
  float cdelay = 0;                     // Spark timer of an empty survival energy.

  void startUpStep() override;
  void frameStep() override;
  // Records a wall contact of the capsule for the next driving step; with the sparks of the last
  // contact mostly gone, also throws sparks at the contact point, shakes the camera and, in
  // survival, costs energy. The ground, the road and other vehicles are no wall contacts.
  void onCapsuleContact(const CapsuleContact& hit) override;

  // The race camera's field of view this step asks for: the base plus the turbo term.
  float cameraFieldOfView() const;

 private:
  // Per-race reset of the race-wide state; levels the vehicle.
  void resetstatic();
  // Speeds up at rate r (speed units per second), easing off above half the top speed, and
  // drags the speed towards a quarter of the top speed at full lock.
  void accelerate(float r, float dt);
  // The steps of one driving frame, in order.
  void holdAtStart(float dt);
  void stopWhenOutOfEnergy(float dt);
  void steer(float dt, bool right, bool left);
  void travel(float dt);
  void putBackOnTrack();
  // Resolves the wall contact recorded since the last step, once: deflects and slows on a
  // glancing contact, stops or starts a hard crash on a head-on one. Waits while a crash flies.
  void resolveWallContact(float dt);
  // Throws the vehicle off a head-on barrier: the flight, its spin and nose tilt, a spark burst.
  void startHardCrash();
  // Waypoints and laps, the place in the last standings, the progress value, the labels and
  // the number of vehicles behind.
  void countProgress();
  // Random shake of the race camera, scaled by `k`.
  void shakeCamera(float k);
  // Moves by a world displacement through the capsule (a vehicle without one, which content
  // should never make, moves through everything).
  void moveThroughCapsule(math::Vec3 displacement);
  // The capsule's current velocity, world units per second.
  math::Vec3 capsuleVelocity() const;
  // Emits n sparks from `chispas`.
  void emitSparks(int n);
  // The particle emitter on `chispas`, if any.
  ParticleEmitter* sparkEmitter() const;
  // Contact effects play only while fewer sparks live than the speed's share of 28: the sparks
  // of the last contact hold off the next (a standing vehicle plays none).
  bool sparksSettled() const;
  // Emits n sparks from `chispas` flying out of a barrier whose surface faces along `normal`.
  void sprayOffBarrier(math::Vec3 normal, int n);
  // Puts `chispas` at a world point, lowered by `drop` along its own axes.
  void placeSparks(math::Vec3 point, float drop);
  // Sets the race camera's field of view.
  void setCameraFieldOfView(float degrees);

  CharacterCapsule* capsule = nullptr;
  math::Vec3 velocityWithoutCapsule;  // Velocity of the last move of a vehicle without a capsule.
  collisionOBB* myobb = nullptr;
  SceneObject* _main = nullptr;
  math::Vec3 choquepunto;
  SceneObject* waypoints = nullptr;
  race_progress::PathPoints pathPoints;  // The waypoints' world positions.
  std::vector<int32_t> nearWaypoints;    // Scratch: the waypoints worth measuring to.
  bool pathValid = false;                // The path can be counted against (checked at start-up).
  [[maybe_unused]] float steeringMax = 1.5f;  // Kept as the car's data; nothing reads it.
  float oldspeed = 0;
  float actualspeed = 0;
  [[maybe_unused]] float oldposy = 0;  // Kept as the car's data; nothing reads it.
  float newposy = 0;
};
