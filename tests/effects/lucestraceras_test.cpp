/*
 * Checks lights whose glow depends on how hard the vehicle steers. The static
 * carroprincipal::steering is turned into an alpha, which is written each frame to the tint of the
 * object's own material copy. The scenes hold no carroprincipal component, so the steering stays
 * as the test sets it. Two objects start from one shared material, which makes a write to the
 * wrong one visible.
 */
#include "effects/lucestraceras.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

struct GlowCase {
  float steering, alpha;
};

// Two light meshes sharing one additive material.
struct TailLights : GameTest {
  // Must stay above the two light objects, whose initialisers hand this material to their
  // renderers.
  std::shared_ptr<Material> shared = makeMaterial();
  SceneObject& lights = makeLights("TailLights");
  SceneObject& otherLights = makeLights("Other");

  static std::shared_ptr<Material> makeMaterial() {
    auto m = std::make_shared<Material>("additive");
    m->setColor(names::TintColor, {1, 0.15f, 0.1f, 0});
    return m;
  }
  SceneObject& makeLights(const std::string& name) {
    SceneObject& o = engine.createObject(name);
    o.addComponent<MeshRenderer>().setSharedMaterial(shared);
    return o;
  }
};

}  // namespace

TEST(TailLightGlow, DarkUpToSevenTenthsOfSteeringThenBrighteningToHalf) {
  // The alpha is the steering's size less 0.7, kept between 0 and 0.5: 0.9 gives 0.2, 1.2 just
  // reaches 0.5, and 1.5 would give 0.8 but is cut.
  const GlowCase cases[] = {{0, 0},        {0.5f, 0},    {0.7f, 0},    {-0.7f, 0},
                            {-0.9f, 0.2f}, {0.9f, 0.2f}, {1.0f, 0.3f}, {1.2f, 0.5f},
                            {-1.2f, 0.5f}, {1.5f, 0.5f}, {2, 0.5f},    {-2, 0.5f}};
  for (const GlowCase& c : cases)
    EXPECT_NEAR(lucestraceras::glowFor(c.steering), c.alpha, 1e-5) << c.steering;
}

TEST_F(TailLights, HardSteeringLightsOnlyThisObjectsCopyAndKeepsItsColour) {
  lights.addComponent<lucestraceras>();
  carroprincipal::steering = -0.9f;
  frames(1);
  math::Color lit = lights.getComponent<MeshRenderer>()->material().getColor(names::TintColor);
  EXPECT_NEAR(lit.a, 0.2f, 1e-5);
  EXPECT_NEAR(lit.r, 1, 1e-6);
  EXPECT_NEAR(lit.g, 0.15f, 1e-6);
  EXPECT_NEAR(lit.b, 0.1f, 1e-6);
  // The shared material and its other users stay dark.
  EXPECT_EQ(shared->getColor(names::TintColor).a, 0);
  EXPECT_EQ(
      otherLights.getComponent<MeshRenderer>()->sharedMaterial()->getColor(names::TintColor).a, 0);
  // Below 0.7 the alpha is exactly 0 after one frame, so the light goes out without fading.
  carroprincipal::steering = 0.5f;
  frames(1);
  EXPECT_EQ(lights.getComponent<MeshRenderer>()->material().getColor(names::TintColor).a, 0);
}

TEST_F(TailLights, BrakingAloneLeavesThemDark) {
  lights.addComponent<lucestraceras>();
  carroprincipal::steering = 0;
  // The key is held while steering stays 0, so any glow could only come from the brake.
  hold({Key::Down});
  frames(2);
  EXPECT_EQ(lights.getComponent<MeshRenderer>()->material().getColor(names::TintColor).a, 0);
}

TEST(TailLightContent, LightsWithoutAMeshSayWhatIsMissingOnceAndDoNothing) {
  TypeRegistry::instance().resetAllStatics();
  Engine engine;
  std::vector<std::string> lines;
  LogSink previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
  engine.createObject("Lights").addComponent<lucestraceras>();
  // Steering this hard would light a complete object to 0.5, so the script does reach for its mesh
  // here.
  carroprincipal::steering = 2;
  for (int i = 0; i < 3; ++i) engine.step(1.0f / 60);
  // Restored before the ASSERT, since a failed one returns at once and the sink refers to a local
  // vector.
  setLogSink(previous);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/Lights"), std::string::npos);
  EXPECT_NE(lines[0].find("MeshRenderer"), std::string::npos);
  TypeRegistry::instance().resetAllStatics();
}
