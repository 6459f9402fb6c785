#pragma once
// A CPU particle system: particles start at the object's position, fly out in a cone around
// its forward axis, fall with gravity, fade from startColor to endColor and die when their
// lifetime is used up. Simulation runs in the per-frame step with the scaled frame time (so it
// works headless and freezes with the game); the renderer draws the live particles as quads facing
// the camera. Particles stay in world space when the emitter moves.

#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Texture.hpp"

struct Particle {
  math::Vec3 position;  // World space.
  math::Vec3 velocity;  // World units per second.
  float age = 0;        // Seconds since emission.
  float lifetime = 1;   // Seconds it lives in all.
  float size = 1;       // Quad edge in world units.
};

class ParticleEmitter : public Component {
 public:
  int maxParticles = 1000;  // Live particles at most; emits beyond are dropped.
  float startLifetime = 1;  // Seconds each new particle lives, > 0.
  float startSpeed = 5;     // World units per second at emission.
  float startSize = 0.5f;   // Quad edge in world units.
  float gravity = 0;        // Downward acceleration, world units / s^2.
  float emissionRate = 0;   // Particles per second emitted while enabled.
  float spreadAngle = 180;  // Cone half-angle about forward, 0..180 degrees.
  math::Color startColor = math::Color::white();  // Colour at emission.
  math::Color endColor{1, 1, 1, 0};               // Colour at the end of the lifetime.
  std::shared_ptr<Texture> texture;               // Null: a soft round dot.
  bool additive = true;                           // Added light (sparks) or alpha blended (smoke).

  // Emits `count` particles now (count <= 0 does nothing).
  void emit(int count);
  // Number of live particles.
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Removes every particle.
  void clear() { particles_.clear(); }
  // The live particles, in emission order.
  const std::vector<Particle>& particles() const { return particles_; }
  // Colour of `p` at its age: startColor blended towards endColor over its lifetime.
  math::Color colorOf(const Particle& p) const;
  // Ages, moves and removes particles by this frame's scaled time; emits by emissionRate.
  void frameStep() override;
  // The soft round dot drawn when `texture` is null (one shared picture).
  static std::shared_ptr<Texture> defaultTexture();

 private:
  std::vector<Particle> particles_;
  float emissionDebt_ = 0;  // Fraction of a particle owed by emissionRate.
};
