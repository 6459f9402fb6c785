/*
 * Checks the HUD's two palettes by calculation, then through the scripts that apply them. The
 * calculation turns a colour into linear light, applies a matrix for one kind of vision, converts
 * to CIELAB and measures the distance between two results. The normal palette is compared with the
 * content's materials and prefab. For the scripts, a fixture builds a rival's bar and an arrow,
 * and startScripts adds the scripts late, so that a test can store the setting before they run.
 * The last test draws the gauge and sorts the overlay's quads into fill and letters.
 */
#include "ui/hud_palette.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "opponents/enemigo.hpp"
#include "opponents/health.hpp"
#include "platform/core/Assets.hpp"
#include "platform/core/json_file.hpp"
#include "platform/core/log.hpp"
#include "platform/gui/UiImage.hpp"
#include "platform/gui/UiText.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/flechaenmigo.hpp"
#include "race/names.hpp"
#include "race/screenInfo.hpp"
#include "tests/game_fixture.hpp"

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Full-severity colour-vision deficiencies on linear RGB (Machado, Oliveira and Fernandes 2009).
const Matrix Protanopia = {{{0.152286, 1.052583, -0.204868},
                            {0.114503, 0.786281, 0.099216},
                            {-0.003882, -0.048116, 1.051998}}};
// The rows of these matrices add up to 1 but for rounding, here 0.367322 + 0.860646 - 0.227968 =
// 1, so greys come through unchanged and only hues shift.
const Matrix Deuteranopia = {{{0.367322, 0.860646, -0.227968},
                              {0.280085, 0.672501, 0.047413},
                              {-0.011820, 0.042940, 0.968881}}};
const Matrix Tritanopia = {{{1.255528, -0.076749, -0.178779},
                            {-0.078411, 0.930809, 0.147602},
                            {0.004733, 0.691367, 0.303900}}};
const Matrix FullVision = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Undoes the sRGB curve of a channel from 0 to 1, because the matrices and the weighted sums in
// seenLab hold for linear light only: 0.5 becomes about 0.214.
double linear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIELAB (D65) of a colour as someone with `vision` sees it.
std::array<double, 3> seenLab(math::Color c, const Matrix& vision) {
  // Alpha takes no part, so colours that differ only in alpha have a distance of 0.
  const double in[3] = {linear(c.r), linear(c.g), linear(c.b)};
  double rgb[3];
  // A matrix can push a channel out of range, so the result is clamped: pure blue under Protanopia
  // gives a red of -0.204868, which becomes 0.
  for (int i = 0; i < 3; ++i)
    rgb[i] =
        std::clamp(vision[i][0] * in[0] + vision[i][1] * in[1] + vision[i][2] * in[2], 0.0, 1.0);
  // Linear RGB to XYZ, with x and z divided by those of the D65 white and y already 1 for white.
  // White therefore gives about 1, 1, 1 and ends as a lightness of 100 with no hue.
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  // Near black a straight line replaces the cube root, whose slope would grow without limit there.
  // The two meet at 0.008856, where both give about 0.207.
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Straight-line distance in CIELAB, the same in either order. Black against white comes to about
// 100, which gives the limit of 20 used below its scale.
double difference(math::Color a, math::Color b, const Matrix& vision) {
  const auto p = seenLab(a, vision), q = seenLab(b, vision);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                   (p[2] - q[2]) * (p[2] - q[2]));
}

math::Color safe(HudColour c) {
  return hudColour(c, true);
}

// What the HUD colours are seen against: the road under the arrow, the gauge's empty channel.
constexpr math::Color Road{0.23f, 0.23f, 0.25f, 1};
constexpr math::Color GaugeChannel{0.11f, 0.13f, 0.19f, 1};

struct Pairing {
  const char* what;
  math::Color a, b;
};

TEST(HudPalette, TheSafePaletteKeepsEveryPairApartUnderEachColourBlindness) {
  const Pairing pairs[] = {
      {"health left against the bar behind", safe(HudColour::HealthFill),
       safe(HudColour::HealthBack)},
      {"gauge fill against its channel", safe(HudColour::GaugeFill), GaugeChannel},
      {"arrow against the road", safe(HudColour::ChaserArrow), Road},
      {"place text against its panel", safe(HudColour::PlaceText), safe(HudColour::PlaceBack)},
      {"gauge against health", safe(HudColour::GaugeFill), safe(HudColour::HealthFill)},
      {"gauge against arrow", safe(HudColour::GaugeFill), safe(HudColour::ChaserArrow)},
      {"health against arrow", safe(HudColour::HealthFill), safe(HudColour::ChaserArrow)},
  };
  const struct {
    const char* name;
    const Matrix& vision;
  } visions[] = {{"full colour vision", FullVision},
                 {"protanopia", Protanopia},
                 {"deuteranopia", Deuteranopia},
                 {"tritanopia", Tritanopia}};
  // Seven pairs under four kinds of vision make 28 checks, so a changed colour has to stay
  // distinct for full vision as well. The last three pairs compare HUD elements with each other
  // rather than with their backgrounds.
  for (const auto& v : visions)
    for (const Pairing& p : pairs)
      EXPECT_GT(difference(p.a, p.b, v.vision), 20) << p.what << " with " << v.name;
}

TEST(HudPalette, TheNormalArrowAlmostVanishesOnTheRoadForProtanopesWhichTheSafeOneMends) {
  // Why the switch exists: the content's dark orange arrow reads as road-grey without red cones.
  EXPECT_LT(difference(hudColour(HudColour::ChaserArrow, false), Road, Protanopia),
            difference(safe(HudColour::ChaserArrow), Road, Protanopia) / 2);
}

TEST(HudPalette, TheNormalPaletteIsTheContentsOwnColours) {
  Engine engine;
  // Reads the colour from the content's material, so editing a material without the matching
  // palette entry fails here.
  const auto colourOf = [&](const char* material, const std::string& property) {
    return Material::load(material, engine.assets)->getColor(property);
  };
  EXPECT_EQ(hudColour(HudColour::HealthFill, false), colourOf("healthbar_fill", "_Color"));
  EXPECT_EQ(hudColour(HudColour::HealthBack, false), colourOf("healthbar_back", "_Color"));
  EXPECT_EQ(hudColour(HudColour::ChaserArrow, false), colourOf("pointer", names::TintColor));

  // The place label's panel and text as the HUD prefab sets them.
  const nlohmann::json hud = nlohmann::json::parse(
      readTextFile((Assets::contentRoot() / "prefabs/race/hud.json").string()));
  std::string panel, text;
  for (const auto& child : hud["children"])
    if (child["name"] == "Labels")
      for (const auto& label : child["children"])
        if (label["name"] == "Pos")
          for (const auto& c : label["components"]) {
            if (c["type"] == "UiImage") panel = c["fields"]["color"];
            // A text without a colour field counts as opaque white.
            if (c["type"] == "UiText") text = c["fields"].value("color", std::string("#ffffffff"));
          }
  // Nine characters are "#rrggbbaa", the form channel() cuts up. If the walk found no panel the
  // string is empty, and the assertion ends the test before substr can throw.
  ASSERT_EQ(panel.size(), 9u);
  // Pair i starts at character 1 + 2 * i, past the '#'. In "#ff8000ff" pair 1 is "80", which is
  // 128, or about 0.502.
  const auto channel = [](const std::string& hex, int i) {
    return static_cast<float>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
  };
  EXPECT_EQ(
      hudColour(HudColour::PlaceBack, false),
      (math::Color{channel(panel, 0), channel(panel, 1), channel(panel, 2), channel(panel, 3)}));
  EXPECT_EQ(hudColour(HudColour::PlaceText, false),
            (math::Color{channel(text, 0), channel(text, 1), channel(text, 2), channel(text, 3)}));
  // The gauge draws its pictures untinted.
  EXPECT_EQ(hudColour(HudColour::GaugeFill, false), math::Color::white());
}

TEST(HudPalette, TheGaugeCueSaysWhatTheBarHoldsAndHowFull) {
  const struct {
    float progress;
    bool energy;
    const char* cue;
  } cases[] = {{0.4f, false, "TURBO 40%"},
               {1.2f, false, "TURBO 100%"},
               {-0.5f, true, "ENERGY 0%"},
               {0.746f, true, "ENERGY 75%"},
               {std::nanf(""), false, "TURBO 0%"}};
  for (const auto& c : cases) EXPECT_EQ(gaugeCue(c.progress, c.energy), c.cue) << c.progress;
}

// A rival's health bar as the rival prefab builds it: a root with the back and the fill.
struct HudScripts : GameTest {
  // The order of these members matters, since each initialiser uses objects declared above it:
  // fill needs rival, bar needs fill and barLook needs bar.
  SceneObject& rival = engine.createObject("Rival");
  enemigo& driver = rival.addComponent<enemigo>();
  SceneObject& back = engine.createObject("Back", &rival);
  SceneObject& fill = engine.createObject("Fill", &rival);
  SceneObject& bar = engine.createObject("Bar", &fill);
  MeshRenderer& backLook = back.addComponent<MeshRenderer>();
  MeshRenderer& barLook = bar.addComponent<MeshRenderer>();
  SceneObject& arrowObject = engine.createObject("Arrow");
  SceneObject& shape = engine.createObject("Shape", &arrowObject);
  MeshRenderer& arrowLook = shape.addComponent<MeshRenderer>();

  HudScripts() {
    driver.setEnabled(false);
    backLook.setSharedMaterial(Material::load("healthbar_back", engine.assets));
    barLook.setSharedMaterial(Material::load("healthbar_fill", engine.assets));
    arrowLook.setSharedMaterial(Material::load("pointer", engine.assets));
  }
  void startScripts() {
    fill.addComponent<health>();
    arrowObject.addComponent<flechaenmigo>();
    // A step of zero length runs the scripts with no time gone by.
    engine.step(0);
  }
};

TEST_F(HudScripts, WithTheSettingOffTheBarsAndArrowKeepTheContentsColours) {
  startScripts();
  EXPECT_EQ(barLook.material().color(), hudColour(HudColour::HealthFill, false));
  EXPECT_EQ(backLook.material().color(), hudColour(HudColour::HealthBack, false));
  const math::Color tint = arrowLook.material().getColor(names::TintColor);
  // The script drives the arrow's alpha, so only red, green and blue are compared; the 0 put in
  // its place matches the alpha of the palette's entry.
  EXPECT_EQ((math::Color{tint.r, tint.g, tint.b, 0}), hudColour(HudColour::ChaserArrow, false));
}

TEST_F(HudScripts, WithTheSettingOnTheyTakeTheSafePaletteAndTheArrowStillFades) {
  engine.store().setInt(names::ColourBlindHudKey, 1);
  startScripts();
  EXPECT_EQ(barLook.material().color(), safe(HudColour::HealthFill));
  EXPECT_EQ(backLook.material().color(), safe(HudColour::HealthBack));
  const math::Color tint = arrowLook.material().getColor(names::TintColor);
  const math::Color arrow = safe(HudColour::ChaserArrow);
  EXPECT_EQ(tint.r, arrow.r);
  EXPECT_EQ(tint.g, arrow.g);
  EXPECT_EQ(tint.b, arrow.b);
  EXPECT_EQ(tint.a, 0) << "no chaser: the arrow stays transparent";
}

TEST_F(HudScripts, ADamagedSettingReadsAsOffAndLeavesTheReportToTheStartUpRead) {
  // Text where a number belongs. The scripts must take it as off and log nothing that names the
  // key.
  engine.store().setString(names::ColourBlindHudKey, "yes");
  std::vector<std::string> lines;
  const LogSink previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
  startScripts();
  setLogSink(previous);
  // Other lines may be logged; only one that names the key fails the test.
  for (const std::string& l : lines)
    EXPECT_EQ(l.find(names::ColourBlindHudKey), std::string::npos) << l;
  EXPECT_EQ(barLook.material().color(), hudColour(HudColour::HealthFill, false));
}

TEST_F(HudScripts, WithTheSettingOnThePlaceLabelTakesTheSafeTextAndPanel) {
  // The normal panel colour is read from hex pairs, and 0.3 is no whole number of 255ths, so this
  // colour differs from it. Finding it unchanged with the setting off shows that the panel was
  // left alone, not given the normal palette.
  const math::Color contentPanel{0.2f, 0.3f, 0.4f, 0.7f};
  for (bool safeHud : {false, true}) {
    engine.store().setInt(names::ColourBlindHudKey, safeHud ? 1 : 0);
    SceneObject& label = engine.createObject(safeHud ? "PosSafe" : "Pos");
    UiImage& panel = label.addComponent<UiImage>();
    panel.color = contentPanel;
    UiText& text = label.addComponent<UiText>();
    text.color = math::Color::white();
    // screenInfo is handed only the text, so it has to reach the panel through the object they
    // share.
    engine.createObject("Hud").addComponent<screenInfo>().pos = &text;
    engine.step(0);
    EXPECT_EQ(panel.color, safeHud ? safe(HudColour::PlaceBack) : contentPanel);
    EXPECT_EQ(text.color, safeHud ? safe(HudColour::PlaceText) : math::Color::white());
  }
}

// Draws the safe gauge in every GUI pass, as the race manager does with the setting on.
struct SafeGaugeProbe : Script {
  math::Rect track{100, 50, 400, 40};
  float progress = 0.5f;
  // At a progress of 0.5 the fill is 400 * 0.5 = 200 wide, the rectangle the test expects.
  void guiPass() override {
    drawSafeGaugeFill(track, {track.x, track.y, track.width * progress, track.height}, progress,
                      false);
  }
};

TEST_F(HudScripts, TheSafeGaugeFillsItsShareFlatAndWritesItsValueInLightOverDark) {
  engine.setScreenSize({1280, 720});
  SafeGaugeProbe& probe = engine.createObject("Gauge").addComponent<SafeGaugeProbe>();
  for (float progress : {0.5f, 0.0f}) {
    probe.progress = progress;
    engine.step(0);
    int fills = 0, lightGlyphs = 0, darkGlyphs = 0;
    for (const Quad2D& q : engine.overlay().quads()) {
      // A quad without a texture is the flat fill and an alpha-only one is a letter; other
      // textured quads are passed over.
      if (!q.texture) {
        ++fills;
        EXPECT_EQ(q.rect, (math::Rect{100, 50, 200, 40}));
        EXPECT_EQ(q.color.r, safe(HudColour::GaugeFill).r);
        EXPECT_EQ(q.color.g, safe(HudColour::GaugeFill).g);
        EXPECT_EQ(q.color.b, safe(HudColour::GaugeFill).b);
      } else if (q.alphaOnly) {
        // Letters have to lie between x = 100 and x = 502, which keeps the cue on the track
        // whatever the width of the fill.
        EXPECT_GE(q.rect.x, probe.track.x);
        EXPECT_LE(q.rect.x + q.rect.width, probe.track.x + probe.track.width + 2);
        (q.color.r > 0.5f ? lightGlyphs : darkGlyphs) += 1;
      }
    }
    // At 0 no fill quad may be drawn at all, yet the letters checked below must still appear.
    EXPECT_EQ(fills, progress > 0 ? 1 : 0) << progress;
    // The shorter cue, "TURBO 0%", still has seven characters besides its space, so the limit of 5
    // suits both turns.
    EXPECT_GT(lightGlyphs, 5) << "\"TURBO 50%\" in white";
    EXPECT_EQ(lightGlyphs, darkGlyphs) << "each letter over its shadow";
  }
}

}  // namespace
