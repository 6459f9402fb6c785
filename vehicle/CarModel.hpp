#pragma once
// Builds a vehicle's look from a few editable numbers when the vehicle is created, under a
// "Model" child: a low-poly body with cabin, lights and stripe ("Body", the part that rolls),
// four wheels ("Wheel FL" ..., so they can spin), the glowing tail lights ("TailLights", dark
// until a script lights them) and a soft ground shadow ("Shadow").
// Content may already hold "Model" and any of these parts (found by name below it, anywhere):
// such a part keeps its place, components and children and gets its mesh, so a prefab gives
// the parts their scripts.

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

struct Mesh;

class CarModel : public Script {
 public:
  math::Color bodyColor{0.85f, 0.1f, 0.1f, 1};  // Paint.
  math::Color accentColor{1, 1, 1, 1};          // Stripe and spoiler.
  float length = 4.2f;                          // Bumper to bumper.
  float width = 1.9f;                           // Side to side.
  float bodyHeight = 0.55f;                     // Lower body, from the ride height up.
  float rideHeight = 0.3f;                      // Ground clearance.
  float cabinLength = 1.9f;                     // Glasshouse length.
  float cabinHeight = 0.5f;                     // Glasshouse height.
  float cabinBack = -1.25f;                     // Where the glasshouse starts (z, rear).
  float noseLength = 0.9f;                      // How far the bonnet slopes down at the front.
  bool spoiler = false;                         // A rear wing.
  float wheelRadius = 0.36f;
  float wheelWidth = 0.3f;
  float groundOffset = 0;  // Height of the object's origin above the ground (the capsule's
                           // middle); the model is drawn that much below it.

  void creationStep() override;

  // The body mesh these numbers give (also used by tools and tests).
  std::shared_ptr<Mesh> buildBody() const;
  // One wheel, axle along z, centred on the origin.
  std::shared_ptr<Mesh> buildWheel() const;
};
