/*
 * Checks how particles are emitted, age, move and change colour. The fixture seeds the engine's
 * random numbers and steps once; a test then sets the emitter's fields, emits, and advances time
 * with `engine.step`. `emit` adds particles at once, whereas ageing and movement happen during
 * steps.
 */
#include "platform/render/ParticleEmitter.hpp"

#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"

namespace {

struct ParticleTest : ::testing::Test {
  Engine engine;
  // Declared after `engine` because its initialiser uses it; swapping the two would use an engine
  // not yet constructed.
  ParticleEmitter& emitter = engine.createObject("Sparks").addComponent<ParticleEmitter>();
  void SetUp() override {
    engine.random.seed(7);
    engine.step(0.25f);  // Starts the emitter.
  }
};

}  // namespace

TEST_F(ParticleTest, ParticlesLiveExactlyTheirLifetime) {
  struct Case {
    float lifetime, dt;
    int framesAlive;
  };
  // With lifetime 1 and steps of 0.25, particles survive three steps and go on the fourth, when
  // their age equals the lifetime. These times are exact in binary, so no rounding shifts the
  // frame.
  const Case cases[] = {{1.0f, 0.25f, 3}, {0.5f, 0.125f, 3}, {2.0f, 0.5f, 3}, {0.25f, 0.5f, 0}};
  for (const Case& c : cases) {
    emitter.clear();
    emitter.startLifetime = c.lifetime;
    emitter.emit(12);
    EXPECT_EQ(emitter.particleCount(), 12);
    for (int f = 0; f < c.framesAlive; ++f) {
      engine.step(c.dt);
      EXPECT_EQ(emitter.particleCount(), 12) << "lifetime " << c.lifetime << " frame " << f;
    }
    engine.step(c.dt);
    EXPECT_EQ(emitter.particleCount(), 0) << "lifetime " << c.lifetime;
  }
}

TEST_F(ParticleTest, EmitsNoMoreThanMaxParticles) {
  emitter.maxParticles = 30;
  emitter.emit(20);
  // Only 10 of these 20 fit under the limit of 30.
  emitter.emit(20);
  EXPECT_EQ(emitter.particleCount(), 30);
  emitter.emit(0);
  // A negative count is ignored and removes nothing.
  emitter.emit(-4);
  EXPECT_EQ(emitter.particleCount(), 30);
}

TEST_F(ParticleTest, EmissionRateEmitsPerSecondOfGameTime) {
  emitter.startLifetime = 100;
  emitter.emissionRate = 10;
  // 20 steps of 0.05 s make one second. Each step earns half a particle, so the fraction must
  // carry over between steps to reach 10.
  for (int f = 0; f < 20; ++f) engine.step(0.05f);
  EXPECT_EQ(emitter.particleCount(), 10);
  engine.time.timeScale = 0;
  for (int f = 0; f < 20; ++f) engine.step(0.05f);
  EXPECT_EQ(emitter.particleCount(), 10);
}

TEST_F(ParticleTest, ParticlesFlyAlongForwardAndFall) {
  emitter.sceneObject().setPosition({1, 2, 3});
  emitter.sceneObject().setEulerAngles({0, 90, 0});  // Forward is +x.
  emitter.spreadAngle = 0;
  emitter.startSpeed = 4;
  emitter.emit(5);
  engine.step(0.25f);
  engine.step(0.25f);
  for (const Particle& p : emitter.particles()) {
    EXPECT_NEAR(p.position.x, 1 + 4 * 0.5f, 1e-4);
    EXPECT_NEAR(p.position.y, 2, 1e-4);
    EXPECT_NEAR(p.position.z, 3, 1e-4);
  }
  emitter.clear();
  emitter.gravity = 8;
  emitter.emit(1);
  engine.step(0.25f);
  engine.step(0.25f);
  EXPECT_LT(emitter.particles()[0].position.y, 2.0f);
  // Two steps of 0.25 s at gravity 8 give -4. The start velocity lies along +x and adds nothing to
  // y.
  EXPECT_NEAR(emitter.particles()[0].velocity.y, -8 * 0.5f, 1e-4);
}

TEST_F(ParticleTest, SpreadKeepsDirectionsInsideTheCone) {
  emitter.spreadAngle = 30;
  emitter.startSpeed = 1;
  emitter.emit(200);
  float smallest = 1;
  for (const Particle& p : emitter.particles()) {
    EXPECT_NEAR(p.velocity.length(), 1.0f, 1e-4);
    smallest = std::min(smallest, p.velocity.z);
  }
  // The emitter is not turned, so forward is +z and, at speed 1, `velocity.z` is the cosine of the
  // angle to it: at least about 0.866 for 30 degrees.
  EXPECT_GE(smallest, std::cos(30 * math::Deg2Rad) - 1e-4);
  EXPECT_LT(smallest, 0.95f);  // They do spread, not all straight ahead.
}

TEST_F(ParticleTest, ColourBlendsFromStartToEndOverTheLifetime) {
  emitter.startColor = {1, 1, 0, 1};
  emitter.endColor = {1, 0, 0, 0};
  emitter.startLifetime = 1;
  emitter.emit(1);
  EXPECT_EQ(emitter.colorOf(emitter.particles()[0]), emitter.startColor);
  engine.step(0.25f);
  engine.step(0.25f);
  const math::Color half = emitter.colorOf(emitter.particles()[0]);
  // Half of the one-second life has passed, so green and alpha are midway from 1 to 0.
  EXPECT_NEAR(half.g, 0.5f, 1e-5);
  EXPECT_NEAR(half.a, 0.5f, 1e-5);
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
  auto run = [&] {
    emitter.clear();
    // Reseeding right before `emit` makes both runs draw the same random numbers.
    engine.random.seed(42);
    emitter.emit(8);
    std::vector<math::Vec3> v;
    for (const Particle& p : emitter.particles()) v.push_back(p.velocity);
    return v;
  };
  EXPECT_EQ(run(), run());
}
