/*
 * Checks how a camera maps world points to pixels and filters layers, and how render components
 * get their fields from scene files. The scene tests write small assets to a content folder, parse
 * a scene text into a blueprint, instantiate it and add it to an engine, then read the components
 * back or expect a descriptive error. The last test follows a renderer's world box as its object
 * is given a mesh and a scale.
 */
#include "platform/render/Camera.hpp"

#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/render/Texture.hpp"
#include "tests/platform/content_dir.hpp"

// The camera stands at (0, 1, -10) looking along +z, so points at height 1 and x = 0 lie on its
// axis and land on the middle of the 1280 x 720 screen. The z result is the signed distance along
// the view, and its sign is what tells a point behind the camera from one ahead, since both cases
// here give the same pixel.
TEST(CameraProjection, WorldPointsLandWhereTheCameraSeesThem) {
  Engine engine;
  engine.setScreenSize({1280, 720});
  auto& cam = engine.createObject("Cam").addComponent<Camera>();
  cam.sceneObject().setPosition({0, 1, -10});
  struct Case {
    math::Vec3 world;
    float x, y, z;
  };
  const Case cases[] = {
      {{0, 1, 0}, 640, 360, 10},     // Straight ahead: the centre.
      {{0, 1, -20}, 640, 360, -10},  // Behind: negative distance.
  };
  for (const Case& c : cases) {
    const math::Vec3 s = cam.worldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.x, 1e-3);
    EXPECT_NEAR(s.y, c.y, 1e-3);
    EXPECT_NEAR(s.z, c.z, 1e-4);
  }
  // Two units right of the axis and two above it: only the directions are checked, not the exact
  // pixel.
  const math::Vec3 rightUp = cam.worldToScreenPoint({2, 3, 0});
  EXPECT_GT(rightUp.x, 640);
  EXPECT_LT(rightUp.y, 360);  // Pixels count down from the top.
  // At the top edge of a 60-degree view: tan(30) x distance above the axis.
  const math::Vec3 top = cam.worldToScreenPoint({0, 1 + std::tan(30 * math::Deg2Rad) * 10, 0});
  EXPECT_NEAR(top.y, 0, 1e-2);
}

TEST(CameraProjection, CullingMaskSelectsLayers) {
  Camera cam;
  // -257 has every bit set except bit 8 (value 256). Layers 32 and -1 have no bit in a 32-bit mask
  // and must read as unseen; shifting by such an amount would be undefined.
  cam.cullingMask = static_cast<uint32_t>(-257);  // Everything but layer 8.
  EXPECT_TRUE(cam.seesLayer(0));
  EXPECT_FALSE(cam.seesLayer(8));
  EXPECT_TRUE(cam.seesLayer(31));
  EXPECT_FALSE(cam.seesLayer(32));
  EXPECT_FALSE(cam.seesLayer(-1));
}

TEST(CameraProjection, CubemapRenderNeedsARenderer) {
  Engine engine;
  auto& cam = engine.createObject("CubemapCamera").addComponent<Camera>();
  Cubemap cube;
  // Failure is reported by the return value, and the cubemap is left without a GPU object.
  EXPECT_FALSE(cam.renderToCubemap(cube));
  EXPECT_EQ(cube.gpu, nullptr);
}

TEST(RenderComponentsInScenes, DesignerFieldsLoadFromSceneFiles) {
  // Declared before the engine, so the content folder outlives everything loaded from it. Scene
  // fields refer to these assets by file name without folder or extension, as "tri" does for
  // meshes/tri.json.
  ContentDir content;
  content.write("meshes/tri.json", R"({"positions": [0,0,0, 0,1,0, 1,0,0], "indices": [0,1,2]})");
  content.write("materials/red.json", R"({"shader": "lit", "_Color": "#ff0000"})");
  content.writePng("textures/spark.png", 1, 1, {255, 255, 0, 255});
  Engine engine;
  SceneBlueprint bp = engine.sceneLoader().parseText("T", R"({"objects": [
    {"name": "Cam", "layer": 3, "components": [{"type": "Camera", "fields": {
      "fieldOfView": 45, "nearClipPlane": 0.5, "farClipPlane": 800, "backgroundColor": "#000000",
      "clearFlags": "DepthOnly", "cullingMask": -257, "depth": 2, "viewport": [0, 0, 0.5, 1]}}]},
    {"name": "Box", "components": [{"type": "MeshRenderer", "fields": {
      "mesh": "tri", "materials": ["red", "red"]}}]},
    {"name": "Sparks", "components": [{"type": "ParticleEmitter", "fields": {
      "startLifetime": 0.4, "startSpeed": 9, "gravity": 3, "texture": "spark",
      "additive": false, "endColor": [1, 0, 0, 0]}}]},
    {"name": "Sun", "components": [{"type": "Light", "fields": {"intensity": 0.8}}]},
    {"name": "Settings", "components": [{"type": "RenderSettings", "fields": {
      "fog": true, "fogEndDistance": 120}}]}]})",
                                                     "scenes/t.json");
  engine.addScene(engine.sceneLoader().instantiate(bp, -1));

  auto* cam = engine.findComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->fieldOfView, 45);
  EXPECT_EQ(cam->clearFlags, CameraClear::DepthOnly);
  // The signed -257 in the scene text must arrive as the same bit pattern, with only layer 8
  // masked out.
  EXPECT_FALSE(cam->seesLayer(8));
  EXPECT_EQ(cam->depth, 2);
  EXPECT_EQ(cam->viewport.width, 0.5f);
  auto* box = engine.findComponent<MeshRenderer>();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->mesh(), nullptr);
  EXPECT_EQ(box->mesh()->triangleCount(), 1u);
  ASSERT_EQ(box->sharedMaterials().size(), 2u);
  EXPECT_EQ(box->sharedMaterials()[0], box->sharedMaterials()[1]);  // One asset, shared.
  // The material's "#ff0000" gives no alpha, which comes out as 1.
  EXPECT_EQ(box->sharedMaterial()->color(), (math::Color{1, 0, 0, 1}));
  auto* sparks = engine.findComponent<ParticleEmitter>();
  ASSERT_NE(sparks, nullptr);
  EXPECT_EQ(sparks->startLifetime, 0.4f);
  EXPECT_FALSE(sparks->additive);
  ASSERT_NE(sparks->texture, nullptr);
  EXPECT_EQ(sparks->texture->width, 1);
  EXPECT_EQ(engine.findComponent<Light>()->intensity, 0.8f);
  EXPECT_TRUE(engine.findComponent<RenderSettings>()->fog);
}

TEST(RenderComponentsInScenes, BadMaterialNamesTheSceneObjectAndField) {
  ContentDir content;
  content.write("materials/broken.json", R"({"shader": "glass"})");
  Engine engine;
  // Parsing, instantiating and adding all sit inside the try, so the test holds whichever of them
  // meets the bad shader.
  try {
    SceneBlueprint bp = engine.sceneLoader().parseText("T", R"({"objects": [
      {"name": "Box", "components": [{"type": "MeshRenderer", "fields": {
        "materials": ["broken"]}}]}]})",
                                                       "scenes/t.json");
    engine.addScene(engine.sceneLoader().instantiate(bp, -1));
    ADD_FAILURE() << "loaded";
  } catch (const ContentError& e) {
    const std::string what = e.what();
    // The message has to lead from the scene file and object path, through the field, to the
    // actual cause, so that a content mistake can be found from the text alone.
    EXPECT_NE(what.find("scenes/t.json: /Box"), std::string::npos) << what;
    EXPECT_NE(what.find("materials"), std::string::npos) << what;
    EXPECT_NE(what.find("unknown shader \"glass\""), std::string::npos) << what;
  }
}

TEST(MeshRendererBounds, WorldBoxFollowsTheObjectsPlacement) {
  Engine engine;
  SceneObject& o = engine.createObject("Box");
  auto& r = o.addComponent<MeshRenderer>();
  math::Vec3 lo, hi;
  o.setPosition({5, 0, 0});
  // Without a mesh the call returns false but still sets the low corner to the object's position.
  EXPECT_FALSE(r.worldBounds(lo, hi));
  EXPECT_EQ(lo, (math::Vec3{5, 0, 0}));
  auto m = std::make_shared<Mesh>();
  m->positions = {{-1, -1, -1}, {1, 3, 1}};
  r.setMesh(m);
  // The scale changes after the mesh is set, and the box must reflect it. In x, -1 to 1 doubles to
  // -2 to 2 and moves by 5 to give 3 to 7; in y, -1 to 3 doubles to -2 to 6, which puts the centre
  // at height 2.
  o.setLocalScale({2, 2, 2});
  EXPECT_TRUE(r.worldBounds(lo, hi));
  EXPECT_EQ(lo, (math::Vec3{3, -2, -2}));
  EXPECT_EQ(hi, (math::Vec3{7, 6, 2}));
  EXPECT_EQ(r.boundsCenter(), (math::Vec3{5, 2, 0}));
}
