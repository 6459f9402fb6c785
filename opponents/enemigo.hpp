#pragma once
// The computer driver of a vehicle. Every opponent carries one, and so does the player's
// vehicle, where it sleeps until the race manager hands the vehicle over at the finish. Its
// driving, probes, rubber band and take-downs are still to be built: for now it holds its
// fields, which the race manager and the standings already use.

#include "platform/Component.hpp"

class GameObject;

class enemigo : public Script {
 public:
  static inline bool espera = false;  // The race is on hold (start countdown).
  static void resetStatics() { espera = false; }

  float aceleracion = 240;      // Speed grows by twice this per second.
  float velocidadMaxima = 210;  // Speed ceiling is twenty times this.
  float speed = 0;              // Current speed.
  float rotateSpeed = 20;       // Turning gain of the probe rays.
  float slowrotacion = 0;       // Heading of the motion, degrees.
  float enemyfakerotacion = 0;  // Steered heading, degrees.
  int punto = 1;                // Number of the waypoint last reached.
  float puntoreal = 50;         // Progress value ranked by the standings.
  int posicion = 1;             // Place in the race, 1 = leader.
  int lap = 1;                  // Current lap.
  bool eliminado = false;       // Taken down (survival).
  float health = 100;           // Health in survival.

 private:
  GameObject* waypoints = nullptr;
  float gravedad = -0.1f;
  float boostenemy = 1;
  float boostenemyoffset = 0;
  float eliminadotiempo = 5;
};
