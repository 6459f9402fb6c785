/*
 * Checks a colour that cycles through the hues, first the conversion from hue to RGB and then the
 * script that drives it. Frame time advances a phase, the phase swings the hue between 0 and 1
 * around 0.5, and the converted colour is written to a material that the test also holds.
 */
#include "effects/huechange.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/render/Material.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"

namespace {

constexpr float Pi = 3.14159265f;

// The hsv colour carries hue in r, saturation in g and value in b; alpha passes through unchanged.
struct HueCase {
  math::Color hsv, rgb;
};

struct HueCycle : GameTest {
  std::shared_ptr<Material> paint = std::make_shared<Material>("unlit");
  huechange& script = engine.createObject("Neon").addComponent<huechange>();
  HueCycle() { script.huachange = paint; }
  // Runs `seconds` in frames of 1/100 s (an exact count).
  void run(float seconds) {
    // The frame count is rounded and the step stretched to fit, so the total stays exact: Pi / 2
    // seconds become 157 frames of about 0.010005 s.
    int n = static_cast<int>(std::lround(seconds * 100));
    frames(n, seconds / n);
  }
};

}  // namespace

TEST(HueToColour, TheStandardSixSectorRuleKeepingAlpha) {
  // Hue 1 wraps to red. In the last row 0.3 x 6 = 1.8 gives red 2 x (1 - 0.8) = 0.4, while green 2
  // is cut to 1; cutting the value first would have given 0.2.
  const HueCase cases[] = {{{0, 1, 1, 1}, {1, 0, 0, 1}},
                           {{1.0f / 6, 1, 1, 1}, {1, 1, 0, 1}},
                           {{1.0f / 3, 1, 1, 1}, {0, 1, 0, 1}},
                           {{0.5f, 1, 1, 1}, {0, 1, 1, 1}},
                           {{2.0f / 3, 1, 1, 1}, {0, 0, 1, 1}},
                           {{5.0f / 6, 1, 1, 1}, {1, 0, 1, 1}},
                           {{1, 1, 1, 1}, {1, 0, 0, 1}},
                           {{0.5f, 0.5f, 0.5f, 1}, {0.25f, 0.5f, 0.5f, 1}},
                           {{0.25f, 0, 0.8f, 0.3f}, {0.8f, 0.8f, 0.8f, 0.3f}},
                           {{1.0f / 12, 1, 1, 1}, {1, 0.5f, 0, 1}},
                           {{0.3f, 1, 2, 1}, {0.4f, 1, 0, 1}}};
  for (const HueCase& c : cases) {
    math::Color got = huechange::hsvToRgb(c.hsv);
    EXPECT_NEAR(got.r, c.rgb.r, 1e-4) << c.hsv.r;
    EXPECT_NEAR(got.g, c.rgb.g, 1e-4) << c.hsv.r;
    EXPECT_NEAR(got.b, c.rgb.b, 1e-4) << c.hsv.r;
    EXPECT_NEAR(got.a, c.rgb.a, 1e-6) << c.hsv.r;
  }
}

TEST_F(HueCycle, AtTheDefaultSpeedTheHueIsBackAfterPiSecondsAndSwingsOnceIn2Pi) {
  run(Pi / 2);
  EXPECT_NEAR(script.hue, 1, 1e-4);
  run(Pi / 2);
  EXPECT_NEAR(script.hue, 0.5f, 1e-4);
  run(Pi / 2);
  EXPECT_NEAR(script.hue, 0, 1e-4);
  run(Pi / 2);
  EXPECT_NEAR(script.hue, 0.5f, 1e-4);
  EXPECT_NEAR(script.phase(), 2 * Pi, 1e-4);
}

TEST_F(HueCycle, TwiceTheSpeedHalvesThePeriod) {
  script.velocidad = 2;
  // At speed 2 the phase reaches Pi / 2, the top of the swing, in half the time.
  run(Pi / 4);
  EXPECT_NEAR(script.hue, 1, 1e-4);
  run(3 * Pi / 4);
  EXPECT_NEAR(script.hue, 0.5f, 1e-4);
  EXPECT_NEAR(script.phase(), 2 * Pi, 1e-4);
}

TEST_F(HueCycle, TheSharedMaterialGetsTheColourOfTheHueSaturationAndLightness) {
  script.saturacion = 1;
  script.lightness = 0.8f;
  run(Pi / 2);  // Hue 1: red.
  math::Color c = paint->getColor(names::ExtraColor);
  // Near red a hue error of 0.0001 shifts a channel by 6 x 0.8 x 0.0001, about 0.0005, hence the
  // wider tolerance.
  EXPECT_NEAR(c.r, 0.8f, 1e-3);
  EXPECT_NEAR(c.g, 0, 1e-3);
  EXPECT_NEAR(c.b, 0, 1e-3);
  EXPECT_NEAR(c.a, 1, 1e-6);
  run(Pi / 2);  // Hue 0.5: cyan.
  c = paint->getColor(names::ExtraColor);
  EXPECT_NEAR(c.r, 0, 1e-3);
  EXPECT_NEAR(c.g, 0.8f, 1e-3);
  EXPECT_NEAR(c.b, 0.8f, 1e-3);
}
