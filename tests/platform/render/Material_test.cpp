/*
 * Checks materials made in code, materials held by mesh renderers and materials read from JSON
 * through `Assets`. A value that was not set falls back to a default chosen by the shader, and
 * reading it does not store it. The file tests write into a `ContentDir` first and then ask
 * `Assets` by bare name; bad content has to surface as a `ContentError` that names the file and
 * what is wrong in it.
 */
#include "platform/render/Material.hpp"

#include <gtest/gtest.h>

#include "platform/core/Assets.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "tests/platform/content_dir.hpp"

using math::Color;

namespace {

// Four RGBA pixels in a row: red, green, blue and white, 16 bytes for a 2 by 2 picture.
std::vector<uint8_t> checker2x2() {
  return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
}

}  // namespace

TEST(MaterialDefaults, UnsetColoursAndFloatsComeFromTheShader) {
  struct Case {
    const char* shader;
    const char* property;
    Color expected;
  };
  const Case cases[] = {
      {"additive", "_TintColor", {0.5f, 0.5f, 0.5f, 0.5f}},
      {"transparent", "_TintColor", {0.5f, 0.5f, 0.5f, 0.5f}},
      {"lit", "_Color", Color::white()},
      {"reflective", "_ReflectColor", {1, 1, 1, 0.5f}},
      {"lit", "_TintColor", Color::white()},  // Not read by lit: plain white.
      {"no such shader", "_Color", Color::white()},
  };
  for (const Case& c : cases) {
    Material m(c.shader);
    EXPECT_EQ(m.getColor(c.property), c.expected) << c.shader << " " << c.property;
    // Asked after `getColor`, so a getter that stored the default it returned would fail here.
    EXPECT_FALSE(m.hasProperty(c.property));
  }
  Material scroll("scroll");
  EXPECT_FLOAT_EQ(scroll.getFloat("_ScrollX"), 1.0f);
  EXPECT_FLOAT_EQ(scroll.getFloat("_EnvTimer"), 0.0f);
  EXPECT_FLOAT_EQ(Material("lit").getFloat("_EnvTimer"), 0.0f);
}

TEST(MaterialDefaults, TexturesStartEmptyWithNoOffsetAndUnitScale) {
  Material m("lit");
  EXPECT_EQ(m.mainTexture(), nullptr);
  EXPECT_EQ(m.getTextureOffset("_MainTex"), (math::Vec2{0, 0}));
  EXPECT_EQ(m.getTextureScale("_MainTex"), (math::Vec2{1, 1}));
  EXPECT_EQ(m.getCubemap("_Cube"), nullptr);
  // No queue was set, so the number comes from the shader: 2000 for lit, 3000 for additive.
  EXPECT_EQ(m.renderQueue(), 2000);
  EXPECT_EQ(Material("additive").renderQueue(), 3000);
}

TEST(MaterialProperties, SetValuesReadBackAndOffsetKeepsTheTexture) {
  Material m("scroll");
  auto t = Texture::solid(2, 2, Color::white());
  m.setMainTexture(t);
  // Texture, offset and scale belong to one property name, so setting either of the last two must
  // leave the texture pointer in place.
  m.setMainTextureOffset({0.25f, 0.5f});
  m.setTextureScale("_MainTex", {2, 3});
  m.setFloat("_EnvTimer", 4.5f);
  m.setColor("_color", {0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_EQ(m.mainTexture(), t);
  EXPECT_EQ(m.mainTextureOffset(), (math::Vec2{0.25f, 0.5f}));
  EXPECT_EQ(m.getTextureScale("_MainTex"), (math::Vec2{2, 3}));
  EXPECT_FLOAT_EQ(m.getFloat("_EnvTimer"), 4.5f);
  EXPECT_EQ(m.getColor("_color"), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_TRUE(m.hasProperty("_color"));
}

TEST(MaterialCopies, ACopyChangesAloneAndSharesItsTextures) {
  Material original("lit");
  auto t = Texture::solid(1, 1, Color::black());
  original.setMainTexture(t);
  original.setColor({1, 0, 0, 1});
  // Copied after the texture and colour are set, so the copy starts with both. The later setters
  // on it must not reach the original, while the texture stays one shared object.
  Material copy = original;
  copy.setColor({0, 1, 0, 1});
  copy.setMainTextureOffset({0.5f, 0});
  EXPECT_EQ(original.color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(original.mainTextureOffset(), (math::Vec2{0, 0}));
  EXPECT_EQ(copy.mainTexture(), t);
}

TEST(MeshRendererMaterials, MaterialMakesOneOwnCopyAndSharedMaterialDoesNot) {
  Engine engine;
  auto shared = std::make_shared<Material>("additive");
  auto& a = engine.createObject("A").addComponent<MeshRenderer>();
  auto& b = engine.createObject("B").addComponent<MeshRenderer>();
  a.setSharedMaterial(shared);
  b.setSharedMaterial(shared);

  // The first `material()` call replaces the renderer's pointer with a private copy. Nothing else
  // in this test holds that copy, so `own` must not be used once `a` is given another material
  // further down.
  Material& own = a.material();
  own.setColor("_TintColor", {1, 0, 0, 1});
  EXPECT_EQ(&a.material(), &own);             // The same copy on every later call.
  EXPECT_EQ(a.sharedMaterial().get(), &own);  // The renderer now draws its copy.
  EXPECT_EQ(shared->getColor("_TintColor"), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(b.sharedMaterial(), shared);

  // `b` never asked for its own copy, so this writes to the shared object: `shared` turns blue
  // while `a`'s copy stays red.
  b.sharedMaterial()->setColor("_TintColor", {0, 0, 1, 1});
  EXPECT_EQ(shared->getColor("_TintColor"), (Color{0, 0, 1, 1}));
  EXPECT_EQ(own.getColor("_TintColor"), (Color{1, 0, 0, 1}));

  // Assigning a shared material again ends the copy; the next material() copies afresh.
  a.setSharedMaterial(shared);
  // The new copy starts from `shared` as it is now, blue, and not from the earlier red copy.
  EXPECT_NE(&a.material(), shared.get());
  EXPECT_EQ(a.material().getColor("_TintColor"), (Color{0, 0, 1, 1}));
}

TEST(MaterialFiles, ReadDeclaredAndUndeclaredPropertiesByTheirLook) {
  ContentDir content;
  // Bare names map to folders by type: "checker" as a texture is textures/checker.png, "road" as a
  // material is materials/road.json.
  content.writePng("textures/checker.png", 2, 2, checker2x2());
  // `_Glow` and `_Speed` are typed by their JSON form: an array of three numbers becomes a colour
  // with alpha 1, a plain number a float.
  content.write("materials/road.json", R"({
    "shader": "lit", "_Color": "#ff000080",
    "_MainTex": {"texture": "checker", "offset": [0.25, 0], "scale": [4, 2]},
    "_Glow": [0, 1, 0], "_Speed": 2.5, "queue": 2450})");
  Assets assets;
  auto m = assets.get<Material>("road");
  EXPECT_EQ(m->shader(), "lit");
  const Color c = m->color();
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 0.0f);
  // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6);
  ASSERT_NE(m->mainTexture(), nullptr);
  // Pointer equality: the material and a direct request get the same loaded texture.
  EXPECT_EQ(m->mainTexture(), assets.get<Texture>("checker"));
  EXPECT_EQ(m->mainTextureOffset(), (math::Vec2{0.25f, 0}));
  EXPECT_EQ(m->getTextureScale("_MainTex"), (math::Vec2{4, 2}));
  EXPECT_EQ(m->getColor("_Glow"), (Color{0, 1, 0, 1}));
  EXPECT_FLOAT_EQ(m->getFloat("_Speed"), 2.5f);
  EXPECT_EQ(m->renderQueue(), 2450);
}

TEST(MaterialFiles, ErrorsNameTheFileAndTheField) {
  struct Case {
    const char* json;
    // Text the message must contain, which may be more than the field's name.
    const char* field;
  };
  // Nested fields are reported with a dotted path, such as `_MainTex.tilt`. The last case is cut
  // off mid-object; its column is left open because the expected text ends before the number.
  const Case cases[] = {
      {R"({"_Color": "#ffffff"})", "field shader: missing"},
      {R"({"shader": "shiny"})", "field shader: unknown shader \"shiny\""},
      {R"({"shader": "lit", "_Color": "#ff00"})", "field _Color"},
      {R"({"shader": "lit", "_Color": "#gg0000"})", "field _Color"},
      {R"({"shader": "lit", "_MainTex": "nowhere"})", "field _MainTex"},
      {R"({"shader": "lit", "_MainTex": {"scale": [1, 1], "tilt": 1}})", "field _MainTex.tilt"},
      {R"({"shader": "lit", "_MainTex": {"offset": [1]}})", "field _MainTex.offset"},
      {R"({"shader": "lit", "_EnvTimer": true})", "field _EnvTimer"},
      {R"({"shader": "scroll", "_ScrollX": "fast"})", "field _ScrollX"},
      {R"({"shader": "lit", "queue": "late"})", "field queue"},
      {R"({"shader": "lit",)", "materials/bad.json: not valid JSON: line 1, column "},
  };
  for (const Case& c : cases) {
    // A new directory and a new `Assets` for every case, since all cases use the name "bad" and a
    // material loaded earlier must not answer for the next.
    ContentDir content;
    content.write("materials/bad.json", c.json);
    Assets assets;
    try {
      assets.get<Material>("bad");
      // Reached only when the load did not throw. It records the failure without leaving the loop,
      // so the remaining cases still run.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("materials/bad.json"), std::string::npos) << what;
      EXPECT_NE(what.find(c.field), std::string::npos) << what;
      // The message has to stay on one line, also when it reports a JSON syntax error.
      EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
  }
}

TEST(MaterialFiles, MissingFileIsAContentErrorNamingThePath) {
  // Left empty on purpose of the test: no material file exists for the name asked below.
  ContentDir content;
  Assets assets;
  try {
    assets.get<Material>("absent");
    ADD_FAILURE() << "no error";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("materials/absent.json: cannot read the file"),
              std::string::npos)
        << e.what();
  }
}
