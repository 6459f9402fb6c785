/*
 * Runs a reflective window in a test engine and checks when its cubemap is rendered, from which
 * point, and what ends up on the material and renderer. The fixture builds each window around one
 * cubemap and one material shared by the whole test, and turns the script's running render count
 * into a list of frame numbers. Switching a window on renders nothing yet, so a test has to run a
 * frame before it looks at a result. The last test takes another path: it loads the script from
 * scene text with one field left out per case.
 */
#include "scenery/cubemaprealtime.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/SceneLoader.hpp"
#include "platform/core/log.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Texture.hpp"
#include "platform/render/mesh_shapes.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"
#include "tests/platform/content_dir.hpp"

using math::Vec3;

namespace {

struct LiveReflection : GameTest {
  std::shared_ptr<Cubemap> target = std::make_shared<Cubemap>();
  std::shared_ptr<Material> glass = std::make_shared<Material>("reflective");

  // A reflective box seen from `from` (itself when null).
  cubemaprealtime& window(float updateRate, SceneObject* from = nullptr) {
    // Built inactive, as a scene load does, so the fields are in place for the creation step.
    SceneObject& o = engine.createObject("Window");
    o.setActive(false);
    o.addComponent<MeshRenderer>().setMesh(makeBoxMesh({4, 2, 1}));
    cubemaprealtime& c = o.addComponent<cubemaprealtime>();
    c.trans = from ? from : &o;
    c.cubemap = target;
    c.currentMaterial = glass;
    c.updateRate = updateRate;
    o.setActive(true);
    return c;
  }
  // Frames (1-based) in which a render was made, over n frames of dt.
  std::vector<int> renderFrames(cubemaprealtime& c, int n, float dt) {
    std::vector<int> out;
    for (int i = 1; i <= n; ++i) {
      // The count is compared across a single step, so a frame is listed once however many renders
      // it made.
      const int before = c.renderCount();
      engine.step(dt);
      if (c.renderCount() != before) out.push_back(i);
    }
    return out;
  }
};

}  // namespace

struct CadenceCase {
  float updateRate;
  float dt;
  int frames;
  std::vector<int> renders;
};

TEST_F(LiveReflection, RendersInTheFirstFrameThenOnceEveryUpdateRateSeconds) {
  // Frame times and rates that are exact in binary, so the boundaries are exact too.
  const CadenceCase cases[] = {
      {0.25f, 1.0f / 64, 64, {1, 17, 33, 49}},  // Every 16 frames of 1/64 s.
      {0.5f, 1.0f / 64, 100, {1, 33, 65, 97}},  //
      {0.125f, 1.0f / 32, 16, {1, 5, 9, 13}},   // Every 4 frames of 1/32 s.
      {0, 1.0f / 64, 5, {1, 2, 3, 4, 5}},       // A rate of 0 renders every frame.
      {1.0f / 64, 1.0f / 64, 5, {1, 2, 3, 4, 5}},
  };
  for (const CadenceCase& c : cases) {
    cubemaprealtime& w = window(c.updateRate);
    EXPECT_EQ(renderFrames(w, c.frames, c.dt), c.renders) << "rate " << c.updateRate;
    // The window goes before the next case starts, so that each case steps an engine with one
    // window in it and counts frames from that window's own first one.
    engine.destroyNow(w.sceneObject());
  }
}

TEST_F(LiveReflection, AtTheDefaultRateRendersAboutFiveTimesASecondNotEveryFrame) {
  // The helper overwrites the rate, so the default is read from a fresh component and handed back
  // in.
  cubemaprealtime& w = window(cubemaprealtime{}.updateRate);
  EXPECT_EQ(w.updateRate, 0.2f);
  const std::vector<int> at = renderFrames(w, 600, 1.0f / 60);  // Ten seconds.
  // A render waits for 0.2 s less the frame it came in, so the gaps are 11 or 12 frames.
  EXPECT_GE(at.size(), 50u);
  // Both bounds follow from the gaps over 600 frames: renders 12 frames apart come to 1 + 599 / 12
  // = 50, and renders 11 apart to 1 + 599 / 11 = 55, rounding down.
  EXPECT_LE(at.size(), 55u);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 11) << "render " << i;
}

TEST_F(LiveReflection, EachRenderPutsTheCubemapOnTheMaterialAndTheMaterialOnTheRenderer) {
  cubemaprealtime& w = window(0.2f);
  MeshRenderer* r = w.sceneObject().getComponent<MeshRenderer>();
  // Still empty although the window is already active, which shows that the render in the next
  // frame puts the cubemap there.
  EXPECT_EQ(glass->getCubemap(names::CubeProperty), nullptr);
  frames(1);
  EXPECT_EQ(glass->getCubemap(names::CubeProperty), target);
  EXPECT_EQ(r->sharedMaterial(), glass);
}

TEST_F(LiveReflection, TheTemporaryCameraIsGoneBeforeTheFrameEnds) {
  cubemaprealtime& w = window(0);
  int cameras = 0;
  struct Watcher : Script {
    int* seen = nullptr;
    void afterFrameStep() override {
      engine().forEachObject([this](SceneObject& o) {
        // Matches by the start of the name, so a camera with something appended to its name is
        // counted too.
        if (o.name.rfind("CubemapCamera", 0) == 0) ++*seen;
        return true;
      });
    }
  };
  engine.createObject("Watcher").addComponent<Watcher>().seen = &cameras;
  frames(5);
  // Proves that five renders took place; without it, a script that never rendered would also leave
  // no cameras to be seen.
  EXPECT_EQ(w.renderCount(), 5);
  EXPECT_EQ(cameras, 0);
}

TEST_F(LiveReflection, RendersFromTheCentreOfTheViewpointsBoundsOrElseItsPosition) {
  SceneObject& bare = engine.createObject("Point");
  bare.setPosition({3, 1, -2});
  cubemaprealtime& fromPoint = window(0.2f, &bare);
  frames(1);
  // This object has no mesh and so no bounds, which leaves its position as the viewpoint.
  EXPECT_EQ(fromPoint.renderPosition(), (Vec3{3, 1, -2}));

  SceneObject& shaped = engine.createObject("Shaped");
  shaped.setPosition({10, 0, 0});
  auto mesh = makeBoxMesh({2, 2, 2});
  for (Vec3& p : mesh->positions) p += Vec3{0, 4, 0};  // The box sits 4 above its origin.
  shaped.addComponent<MeshRenderer>().setMesh(mesh);
  cubemaprealtime& fromShape = window(0.2f, &shaped);
  frames(1);
  // The object stands at (10, 0, 0) and its mesh is raised by 4, so the centre of its bounds is
  // (10, 4, 0). Using the object's position would miss by 4 units.
  EXPECT_NEAR(math::distance(fromShape.renderPosition(), Vec3{10, 4, 0}), 0, 1e-4f);
}

TEST_F(LiveReflection, TheViewpointIsTakenAtStartUp) {
  SceneObject& a = engine.createObject("A");
  cubemaprealtime& w = window(0.2f, &a);
  // Activation has run by now, yet the viewpoint is only filled in during the first frame.
  EXPECT_EQ(w.renderFromPosition, nullptr);
  frames(1);
  EXPECT_EQ(w.renderFromPosition, &a);
}

TEST_F(LiveReflection, TheReflectionCameraLeavesOutLayerEightOnly) {
  // As a signed number, a mask with every bit set except bit 8 is -1 - 256 = -257.
  EXPECT_EQ(static_cast<int32_t>(cubemaprealtime::CullingMask), -257);
}

struct MissingCase {
  const char* fields;  // The designer-set fields the scene gives.
  const char* missing;
};

TEST_F(LiveReflection, AMissingFieldIsRejectedAtLoadWithOneLineAndTheSceneRunsOn) {
  ContentDir content;
  content.write("cubemaps/live.json", R"({"size": 16})");
  content.write("materials/glass.json", R"({"shader": "reflective"})");
  const MissingCase cases[] = {
      {R"("trans": "/Window", "currentMaterial": "glass")", "cubemap"},
      {R"("cubemap": "live", "currentMaterial": "glass")", "trans"},
      {R"("trans": "/Window", "cubemap": "live")", "currentMaterial"},
  };
  for (const MissingCase& c : cases) {
    std::vector<std::string> lines;
    LogSink previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
    SceneLoader& loader = engine.sceneLoader();
    // The case's fields are spliced into the innermost braces, and the tail added after them
    // closes the fields, the component, its list, the object, the object list and the scene, in
    // that order.
    const std::string scene = std::string(R"({"objects": [{"name": "Window", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "quad"}},
        {"type": "cubemaprealtime", "fields": {)") +
                              c.fields + "}}]}]}";
    content.write("meshes/quad.json", R"({"positions": [0, 0, 0, 0, 1, 0, 1, 1, 0],
        "indices": [0, 1, 2]})");
    // Clears away the previous case's window, so that the search by type further down finds the
    // one from this case.
    engine.unloadAllScenes();
    engine.addScene(loader.instantiate(loader.parseText("Harbour", scene, "scenes/h.json"), 1));
    frames(10);
    // The sink writes to a vector local to this pass of the loop. It is taken out before the first
    // ASSERT, which can leave the test early and would otherwise keep a dangling reference in the
    // log.
    setLogSink(previous);
    // Ten frames have run, so a complaint repeated in every frame would show up here as more than
    // one line.
    ASSERT_EQ(lines.size(), 1u) << c.missing;
    EXPECT_NE(lines[0].find("scene \"Harbour\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("/Window"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(std::string("field ") + c.missing + ":"), std::string::npos)
        << lines[0];
    cubemaprealtime* w = engine.findComponent<cubemaprealtime>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->enabled());
    EXPECT_EQ(w->renderCount(), 0);
  }
}
