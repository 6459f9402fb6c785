/*
 * Simulates particles on the CPU in one vector. Each frameStep() first ages, moves and compacts
 * the particles already there, then turns the emission rate into whole particles and passes them
 * to emit(), so those new ones end the frame at age 0 and at the emitter's position. emit() can
 * also be called directly; both ways share the maxParticles limit.
 */
#include "platform/render/ParticleEmitter.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

void ParticleEmitter::emit(int count) {
  if (count <= 0) return;
  Random& random = engine().random;
  const math::Vec3 origin = sceneObject().position();
  const math::Quat rotation = sceneObject().rotation();
  // A spread of 0 gives cos 1, so every particle flies along forward; 180 gives cos -1, which
  // covers the whole sphere.
  const float cosSpread = std::cos(math::clamp(spreadAngle, 0.0f, 180.0f) * math::Deg2Rad);
  const int room = std::max(0, maxParticles - particleCount());
  for (int i = 0; i < std::min(count, room); ++i) {
    // Uniform over the cone's cap: cos of the angle from forward is uniform in [cos spread, 1].
    const float cosTheta = random.range(cosSpread, 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random.range(0.0f, 2.0f * math::Pi);
    const math::Vec3 local{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    Particle p;
    p.position = origin;
    p.velocity = rotation * local * startSpeed;
    // Keeps the lifetime above zero, because colorOf() divides by it.
    p.lifetime = startLifetime > 0 ? startLifetime : 0.0001f;
    p.size = startSize;
    particles_.push_back(p);
  }
}

math::Color ParticleEmitter::colorOf(const Particle& p) const {
  const float t = math::clamp01(p.age / p.lifetime);
  return {math::lerp(startColor.r, endColor.r, t), math::lerp(startColor.g, endColor.g, t),
          math::lerp(startColor.b, endColor.b, t), math::lerp(startColor.a, endColor.a, t)};
}

void ParticleEmitter::frameStep() {
  const float dt = engine().time.frameTime;
  if (dt <= 0) return;
  const math::Vec3 fall{0, -gravity * dt, 0};
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    // Velocity changes first, so the position step already uses this frame's fall.
    p.velocity += fall;
    p.position += p.velocity * dt;
    // Survivors slide down over the dead in emission order; kept never passes i, so no unread
    // particle is overwritten.
    particles_[kept++] = p;
  }
  particles_.resize(kept);
  if (emissionRate > 0) {
    emissionDebt_ += emissionRate * dt;
    // With rate 3 and steps of 0.5 s the debt reaches 1.5, emits 1 and keeps 0.5; the next step
    // reaches 2.0 and emits 2. Particles that emit() drops for lack of room are not owed again.
    const int whole = static_cast<int>(emissionDebt_);
    emissionDebt_ -= static_cast<float>(whole);
    emit(whole);
  }
}

std::shared_ptr<Texture> ParticleEmitter::defaultTexture() {
  static const std::shared_ptr<Texture> dot = [] {
    constexpr int Size = 32;
    auto t = std::make_shared<Texture>();
    t->name = "particle dot";
    t->width = t->height = Size;
    t->pixels.resize(Size * Size * 4);
    for (int y = 0; y < Size; ++y)
      for (int x = 0; x < Size; ++x) {
        // Maps pixel centres to -1..1: column 0 gives -0.96875 and column 15 gives -0.03125.
        const float dx = (x + 0.5f) / Size * 2 - 1, dy = (y + 0.5f) / Size * 2 - 1;
        const float falloff = math::clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        uint8_t* px = &t->pixels[(y * Size + x) * 4];
        px[0] = px[1] = px[2] = 255;
        px[3] = static_cast<uint8_t>(falloff * falloff * 255.0f);
      }
    return t;
  }();
  return dot;
}

namespace {
const bool particleEmitterRegistered =
    registerType<ParticleEmitter>("ParticleEmitter", [](TypeBuilder<ParticleEmitter>& t) {
      t.field("maxParticles", &ParticleEmitter::maxParticles)
          .field("startLifetime", &ParticleEmitter::startLifetime)
          .field("startSpeed", &ParticleEmitter::startSpeed)
          .field("startSize", &ParticleEmitter::startSize)
          .field("gravity", &ParticleEmitter::gravity)
          .field("emissionRate", &ParticleEmitter::emissionRate)
          .field("spreadAngle", &ParticleEmitter::spreadAngle)
          .field("startColor", &ParticleEmitter::startColor)
          .field("endColor", &ParticleEmitter::endColor)
          .field("texture", &ParticleEmitter::texture)
          .field("additive", &ParticleEmitter::additive);
    });
}  // namespace
