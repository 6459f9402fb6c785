// Renders a small scene in a real window and checks the picture. Needs an X display; without
// one (plain test runs) it is skipped. Run it under a virtual X server:
//   xvfb-run -a -s "-screen 0 1280x720x24" ./racer_tests --gtest_filter='RendererScreenshot.*'

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "platform/core/Engine.hpp"
#include "platform/loop/Window.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/FrameTimeOverlay.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ParticleEmitter.hpp"
#include "platform/render/RenderSettings.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/mesh_shapes.hpp"

using math::Color;
using math::Vec3;

namespace {

const Color Sky{0.2f, 0.3f, 0.5f, 1};
const Color ButtonBlue{0.1f, 0.6f, 0.9f, 1};
const math::Rect Button{40, 600, 300, 90};

// Re-renders a reflection cubemap every frame from the target's centre, the way the game's
// live reflection script does: a short-lived camera that cannot see layer 8.
class LiveReflection : public Script {
 public:
  MeshRenderer* target = nullptr;
  std::shared_ptr<Cubemap> cube = std::make_shared<Cubemap>();
  bool rendered = false;
  void frameStep() override {
    SceneObject& o = engine().createObject("CubemapCamera");
    auto& cam = o.addComponent<Camera>();
    cam.backgroundColor = Color::black();
    cam.cullingMask = static_cast<uint32_t>(-257);
    o.setPosition(target->boundsCenter());
    cube->size = 64;
    rendered = cam.renderToCubemap(*cube) || rendered;
    target->sharedMaterial()->setCubemap("_Cube", cube);
    engine().destroyNow(o);
  }
};

// Stands in for the GUI: a button and a label drawn into the overlay during Repaint.
class FakeHud : public Script {
 public:
  void guiPass() override {
    if (engine().guiEvent().kind != GuiEventKind::Repaint) return;
    Quad2D border;
    border.rect = {Button.x - 4, Button.y - 4, Button.width + 8, Button.height + 8};
    border.color = {1, 1, 1, 0.8f};
    engine().overlay().add(border);
    Quad2D button;
    button.rect = Button;
    button.color = ButtonBlue;
    engine().overlay().add(button);
    FrameTimeOverlay::drawText(engine().overlay(), "12.5", Button.x + 20, Button.y + 15, 12,
                               Color::white());
  }
};

// Rebuilds its mesh every frame like the tyre marks do: short and blue for ten frames, then
// twice as long (more vertices than before) and red.
class GrowingMark : public Script {
 public:
  std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
  void frameStep() override {
    const bool grown = engine().time.frameCount > 10;
    const int quads = grown ? 2 : 1;
    const math::Color c = grown ? Color{0.9f, 0.1f, 0.1f, 1} : Color{0.1f, 0.1f, 0.9f, 1};
    mesh->clear();
    for (int q = 0; q < quads; ++q) {
      const float z0 = q * 1.0f, z1 = z0 + 1.0f;
      const uint32_t base = static_cast<uint32_t>(mesh->positions.size());
      mesh->positions.insert(mesh->positions.end(),
                             {{-0.2f, 0, z0}, {-0.2f, 0, z1}, {0.2f, 0, z1}, {0.2f, 0, z0}});
      mesh->normals.insert(mesh->normals.end(), 4, Vec3::up());
      mesh->colors.insert(mesh->colors.end(), 4, c);
      mesh->uvs.insert(mesh->uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
      mesh->indices.insert(mesh->indices.end(),
                           {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
};

// Turns on both developer views once the renderer exists.
class DeveloperViews : public Script {
 public:
  void startUpStep() override {
    if (auto* r = engine().module<Renderer>()) {
      r->setFrameTimeVisible(true);
      r->setDebugLinesVisible(true);
    }
  }
};

const Color Magenta{1, 0, 1, 1};

// A module that lists one wire-frame line, as the physics lists collider edges.
class LineSource : public EngineModule {
 public:
  void collectDebugLines(std::vector<DebugLine>& out) override {
    out.push_back({{-3, 2.2f, 0}, {3, 2.2f, 0}, Magenta});
  }
};

std::shared_ptr<Texture> checker() {
  auto t = std::make_shared<Texture>();
  t->width = t->height = 4;
  t->smooth = false;
  t->mipmaps = false;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool light = (x + y) % 2 == 0;
      const uint8_t px[4] = {static_cast<uint8_t>(light ? 240 : 20),
                             static_cast<uint8_t>(light ? 220 : 20),
                             static_cast<uint8_t>(light ? 40 : 120), 255};
      t->pixels.insert(t->pixels.end(), px, px + 4);
    }
  return t;
}

MeshRenderer& addMesh(Engine& engine, const char* name, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> material, Vec3 position) {
  SceneObject& o = engine.createObject(name);
  o.setPosition(position);
  auto& r = o.addComponent<MeshRenderer>();
  r.setMesh(std::move(mesh));
  r.setSharedMaterial(std::move(material));
  return r;
}

struct TestScene {
  Camera* camera = nullptr;
  MeshRenderer* cube = nullptr;
  MeshRenderer* board = nullptr;
  MeshRenderer* marker = nullptr;  // Seen only by the child camera.
  MeshRenderer* sphere = nullptr;
  LiveReflection* reflection = nullptr;
  ParticleEmitter* sparks = nullptr;
  MeshRenderer* growing = nullptr;
};

TestScene buildScene(Engine& engine) {
  TestScene s;
  SceneObject& camObj = engine.createObject("Main Camera");
  camObj.setPosition({0, 2.5f, -7});
  camObj.lookAt({0, 0.8f, 0});
  s.camera = &camObj.addComponent<Camera>();
  s.camera->backgroundColor = Sky;
  s.camera->cullingMask = ~(1u << 9);
  // The race's camera has a child camera drawing over it; this one sees layer 9 only.
  SceneObject& overlayCam = engine.createObject("Child Camera", &camObj);
  auto& child = overlayCam.addComponent<Camera>();
  child.clearFlags = CameraClear::DepthOnly;
  child.cullingMask = 1u << 9;
  child.depth = 1;

  SceneObject& sun = engine.createObject("Sun");
  sun.setEulerAngles({50, 30, 0});
  sun.addComponent<Light>().intensity = 0.9f;
  auto& settings = engine.createObject("Settings").addComponent<RenderSettings>();
  settings.ambientLight = {0.35f, 0.35f, 0.4f, 1};
  settings.fog = true;
  settings.fogStartDistance = 12;
  settings.fogEndDistance = 40;
  settings.fogColor = Sky;

  auto grey = std::make_shared<Material>("lit");
  grey->setColor({0.6f, 0.6f, 0.6f, 1});
  addMesh(engine, "Floor", makeBoxMesh({14, 0.2f, 14}), grey, {0, -0.1f, 0});

  auto red = std::make_shared<Material>("lit");
  red->setColor({0.9f, 0.15f, 0.1f, 1});
  s.cube = &addMesh(engine, "Cube", makeBoxMesh({1.5f, 1.5f, 1.5f}), red, {-2.2f, 0.75f, 0});
  s.cube->sceneObject().setEulerAngles({0, 30, 0});

  auto board = std::make_shared<Material>("unlit");
  board->setMainTexture(checker());
  s.board = &addMesh(engine, "Board", makeQuadMesh(1.6f, 1.6f), board, {0, 1.7f, 1.5f});

  auto chrome = std::make_shared<Material>("reflective");
  chrome->setColor({0.3f, 0.3f, 0.35f, 1});
  chrome->setColor("_ReflectColor", {1, 1, 1, 0.9f});
  s.sphere = &addMesh(engine, "Sphere", makeSphereMesh(0.9f, 32, 16), chrome, {2.2f, 0.9f, 0.5f});
  s.sphere->sceneObject().layer = 8;
  s.reflection = &s.sphere->sceneObject().addComponent<LiveReflection>();
  s.reflection->target = s.sphere;

  auto stripes = std::make_shared<Material>("scroll");
  stripes->setMainTexture(checker());
  stripes->setFloat("_EnvTimer", 0.3f);
  addMesh(engine, "Conveyor", makeBoxMesh({2, 0.3f, 0.6f}), stripes, {0, 0.15f, -2.5f});

  auto mark = std::make_shared<Material>("vertexcolor");
  auto markMesh = makeQuadMesh(0.4f, 3);
  markMesh->colors = {{0, 0, 0, 0.1f}, {0, 0, 0, 0.9f}, {0, 0, 0, 0.9f}, {0, 0, 0, 0.1f}};
  addMesh(engine, "Skid", markMesh, mark, {-0.8f, 0.01f, -1})
      .sceneObject()
      .setEulerAngles({90, 0, 0});

  auto glass = std::make_shared<Material>("transparent");
  glass->setColor("_TintColor", {0.2f, 0.9f, 0.4f, 0.3f});
  addMesh(engine, "Glass", makeBoxMesh({0.8f, 0.8f, 0.8f}), glass, {0.9f, 0.42f, -3.2f});

  // A fully faded glow in front of the cube: it must change no pixel.
  auto faded = std::make_shared<Material>("additive");
  faded->setColor("_TintColor", {1, 0.2f, 0.1f, 0});
  addMesh(engine, "Faded Glow", makeBoxMesh({1, 1, 1}), faded, {-2.2f, 0.9f, -1.2f});

  auto green = std::make_shared<Material>("unlit");
  green->setColor({0.1f, 0.9f, 0.2f, 1});
  s.marker = &addMesh(engine, "Marker", makeBoxMesh({0.5f, 0.5f, 0.5f}), green, {-3.5f, 3, 1});
  s.marker->sceneObject().layer = 9;

  SceneObject& sparks = engine.createObject("Sparks");
  sparks.setPosition({0.8f, 1, -1.5f});
  sparks.setEulerAngles({-60, 0, 0});
  s.sparks = &sparks.addComponent<ParticleEmitter>();
  s.sparks->startLifetime = 5;
  s.sparks->startSpeed = 3;
  s.sparks->startSize = 0.25f;
  s.sparks->spreadAngle = 35;
  s.sparks->startColor = {1, 0.8f, 0.2f, 1};
  s.sparks->emit(150);

  auto marks = std::make_shared<Material>("vertexcolor");
  SceneObject& markObj = engine.createObject("Marks");
  markObj.setPosition({-1.4f, 0.02f, -3});
  auto& grow = markObj.addComponent<GrowingMark>();
  grow.mesh->dynamic = true;
  s.growing = &markObj.addComponent<MeshRenderer>();
  s.growing->setMesh(grow.mesh);
  s.growing->setSharedMaterial(marks);

  engine.createObject("HUD").addComponent<FakeHud>();
  return s;
}

// A window run of 1/60 s frames, as fast as it can go, that writes frame `frame` to `file`.
WindowOptions screenshotRun(const std::string& file, uint64_t frame) {
  WindowOptions options;
  options.fixedDeltaTime = 1 / 60.0f;
  options.vsync = false;
  options.screenshotFile = file;
  options.screenshotFrame = frame;
  return options;
}

Color at(const Texture& t, Vec3 screen) {
  return t.pixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

bool near(Color a, Color b, float tolerance) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
         std::fabs(a.b - b.b) <= tolerance;
}

}  // namespace

TEST(RendererScreenshot, SceneWithMeshesParticlesAndOverlayRendersInAWindow) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
  const std::string file =
      (std::filesystem::path(::testing::TempDir()) / "racer_render_scene.png").string();
  std::filesystem::remove(file);

  Engine engine;
  engine.random.seed(3);
  engine.addModule(std::make_unique<LineSource>());
  TestScene scene = buildScene(engine);
  engine.createObject("Dev").addComponent<DeveloperViews>();
  WindowOptions options = screenshotRun(file, 20);
  ASSERT_EQ(runWindowed(engine, options), 0);
  std::printf("screenshot: %s\n", file.c_str());

  auto* renderer = engine.module<Renderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(renderer->shaderErrors().empty()) << renderer->shaderErrors()[0];
  EXPECT_EQ(renderer->stats().cameras, 2);
  EXPECT_EQ(renderer->stats().particles, 150);
  EXPECT_TRUE(scene.reflection->rendered);

  auto shot = Texture::load(file);
  ASSERT_EQ(shot->width, static_cast<int>(engine.screenSize().x));
  ASSERT_EQ(shot->height, static_cast<int>(engine.screenSize().y));

  std::set<uint32_t> colours;
  for (size_t i = 0; i < shot->pixels.size(); i += 4)
    colours.insert((shot->pixels[i] >> 3) << 10 | (shot->pixels[i + 1] >> 3) << 5 |
                   (shot->pixels[i + 2] >> 3));
  EXPECT_GT(colours.size(), 200u);

  // Sky above the scene, far from everything, is the camera's clear colour.
  EXPECT_TRUE(near(shot->pixel(shot->width / 2, 5), Sky, 0.02f));
  // The frame-time panel darkens the top-left corner.
  const Color panel = shot->pixel(200, 100);
  EXPECT_LT(panel.b, Sky.b * 0.6f);
  // The debug line crosses the view in magenta (one pixel wide: look around its projection).
  const Vec3 lineMid = scene.camera->worldToScreenPoint({0, 2.2f, 0});
  bool lineSeen = false;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      lineSeen = lineSeen || near(at(*shot, {lineMid.x + dx, lineMid.y + dy, 0}), Magenta, 0.1f);
  EXPECT_TRUE(lineSeen);
  // The streamed mark shows its latest, longer red form: the far end exists and is red.
  const Vec3 farEnd =
      scene.camera->worldToScreenPoint(scene.growing->sceneObject().toWorldPoint({0, 0, 1.5f}));
  const Color mark = at(*shot, farEnd);
  EXPECT_GT(mark.r, 0.6f);
  EXPECT_LT(mark.b, 0.3f);
  // The lit cube: red, lit, not the clear colour.
  const Color cube = at(*shot, scene.camera->worldToScreenPoint(scene.cube->boundsCenter()));
  EXPECT_GT(cube.r, 0.3f);
  EXPECT_GT(cube.r, 2 * cube.g);
  EXPECT_GT(cube.r, 2 * cube.b);
  // The textured board shows both checker colours.
  const Vec3 boardCentre = scene.camera->worldToScreenPoint(scene.board->boundsCenter());
  const Vec3 cellAway =
      scene.camera->worldToScreenPoint(scene.board->boundsCenter() + Vec3{0.4f, 0, 0});
  const Color a = at(*shot, {boardCentre.x - 20, boardCentre.y - 20, 0});
  const Color b = at(*shot, {cellAway.x - 20, cellAway.y - 20, 0});
  EXPECT_GT(std::fabs(a.r - b.r), 0.5f) << a.r << " vs " << b.r;
  // The child camera draws the layer its parent leaves out.
  const Color marker = at(*shot, scene.camera->worldToScreenPoint(scene.marker->boundsCenter()));
  EXPECT_GT(marker.g, 0.6f);
  EXPECT_LT(marker.r, 0.3f);
  // The reflective sphere is not background.
  const Color sphere = at(*shot, scene.camera->worldToScreenPoint(scene.sphere->boundsCenter()));
  EXPECT_FALSE(near(sphere, Sky, 0.05f));
  // The overlay button and its white label.
  EXPECT_TRUE(near(shot->pixel(static_cast<int>(Button.x + Button.width - 10),
                               static_cast<int>(Button.y + Button.height - 10)),
                   ButtonBlue, 0.02f));
  // The "1" has its top pixel in the middle column: font pixel (1, 0), 12 screen pixels each.
  EXPECT_TRUE(
      near(shot->pixel(static_cast<int>(Button.x + 20 + 18), static_cast<int>(Button.y + 15 + 6)),
           Color::white(), 0.02f));
}

// With and without fog, so that the variants each scene draws with are built as well.
TEST(RendererScreenshot, ShadersAlsoBuildAsGlslEs) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
  for (const bool fog : {true, false}) {
    SCOPED_TRACE(fog ? "fog" : "no fog");
    Engine engine;
    buildScene(engine);
    engine.find("Settings")->getComponent<RenderSettings>()->fog = fog;
    WindowOptions options;
    options.renderer.glsles = true;
    options.fixedDeltaTime = 1 / 60.0f;
    options.vsync = false;
    options.maxFrames = 2;
    if (runWindowed(engine, options) != 0) GTEST_SKIP() << "no OpenGL ES 3.0 context here";
    auto* renderer = engine.module<Renderer>();
    ASSERT_NE(renderer, nullptr);
    for (const auto& e : renderer->shaderErrors()) ADD_FAILURE() << e;
    EXPECT_EQ(renderer->stats().cameras, 2);
  }
}

TEST(RendererScreenshot, AtHalfRenderScaleTheSceneIsStretchedAndTheOverlayStaysSharp) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
  auto shoot = [](float renderScale, const char* name) {
    const std::string file = (std::filesystem::path(::testing::TempDir()) / name).string();
    std::filesystem::remove(file);
    Engine engine;
    engine.random.seed(3);
    buildScene(engine);
    WindowOptions options = screenshotRun(file, 5);
    options.renderer.renderScale = renderScale;
    EXPECT_EQ(runWindowed(engine, options), 0);
    EXPECT_FLOAT_EQ(engine.module<Renderer>()->renderScale(), renderScale);
    return Texture::load(file);
  };
  const auto full = shoot(1, "racer_render_full.png");
  const auto half = shoot(0.5f, "racer_render_half.png");
  ASSERT_EQ(half->width, full->width);
  ASSERT_EQ(half->height, full->height);

  // The overlay is drawn at the window's own resolution: the button and its one-font-pixel
  // label are the same pixels at both scales.
  for (int y = static_cast<int>(Button.y); y < static_cast<int>(Button.y + Button.height); ++y)
    for (int x = static_cast<int>(Button.x); x < static_cast<int>(Button.x + Button.width); ++x)
      ASSERT_EQ(half->pixel(x, y), full->pixel(x, y)) << x << ", " << y;
  // The scene still fills the window (sky at the top, no black border at the far corner) but
  // is softer: most of its edge pixels differ from the full-resolution picture.
  EXPECT_TRUE(near(half->pixel(half->width / 2, 5), Sky, 0.02f));
  EXPECT_FALSE(near(half->pixel(half->width - 1, 0), Color::black(), 0.05f));
  int differing = 0;
  for (int y = 0; y < static_cast<int>(Button.y) - 10; ++y)
    for (int x = 0; x < half->width; ++x)
      if (!near(half->pixel(x, y), full->pixel(x, y), 0.02f)) ++differing;
  EXPECT_GT(differing, 1000);
}

// Shader variants leave out only work that does not show: with and without fog, the scene
// drawn by the variants is the picture of the full shaders, pixel for pixel.
TEST(RendererScreenshot, ShaderVariantsDrawTheSamePictureAsTheFullShaders) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
  struct Shot {
    std::shared_ptr<Texture> picture;
    int invisible = 0;
  };
  auto shoot = [](bool variants, bool fog, const std::string& name) {
    const std::string file = (std::filesystem::path(::testing::TempDir()) / name).string();
    std::filesystem::remove(file);
    Engine engine;
    engine.random.seed(3);
    buildScene(engine);
    engine.find("Settings")->getComponent<RenderSettings>()->fog = fog;
    WindowOptions options = screenshotRun(file, 5);
    options.renderer.shaderVariants = variants;
    EXPECT_EQ(runWindowed(engine, options), 0);
    auto* renderer = engine.module<Renderer>();
    for (const auto& e : renderer->shaderErrors()) ADD_FAILURE() << e;
    return Shot{Texture::load(file), renderer->stats().invisible};
  };
  for (const bool fog : {true, false}) {
    SCOPED_TRACE(fog ? "fog" : "no fog");
    const std::string tag = fog ? "fog" : "clear";
    const Shot full = shoot(false, fog, "racer_variants_off_" + tag + ".png");
    const Shot fast = shoot(true, fog, "racer_variants_on_" + tag + ".png");
    EXPECT_EQ(full.invisible, 0);
    EXPECT_GE(fast.invisible, 1);
    ASSERT_EQ(fast.picture->width, full.picture->width);
    ASSERT_EQ(fast.picture->height, full.picture->height);
    int differing = 0;
    for (int y = 0; y < full.picture->height; ++y)
      for (int x = 0; x < full.picture->width; ++x)
        if (!near(fast.picture->pixel(x, y), full.picture->pixel(x, y), 1.5f / 255)) ++differing;
    EXPECT_EQ(differing, 0);
  }
}

// Slides its object along x a little every frame, as a car passes a shop window.
class Slide : public Script {
 public:
  void frameStep() override {
    SceneObject& o = sceneObject();
    o.setPosition(o.position() + Vec3{0.05f, 0, 0});
  }
};

// A live reflection keeps the picture of its still surfaces between renders and draws only
// what moved over it: the reflection and the whole window look as when every surface of every
// face is drawn each time.
TEST(RendererScreenshot, AReflectionKeepingItsStillSurfacesDrawsTheSamePicture) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
  struct Shot {
    std::shared_ptr<Texture> picture;
    int keptDraws = 0;
  };
  auto shoot = [](bool keep, const std::string& name) {
    const std::string file = (std::filesystem::path(::testing::TempDir()) / name).string();
    std::filesystem::remove(file);
    Engine engine;
    engine.random.seed(3);
    const TestScene scene = buildScene(engine);
    // The red cube passes in front of the reflecting sphere while the rest stands still.
    scene.cube->sceneObject().addComponent<Slide>();
    WindowOptions options = screenshotRun(file, 12);
    options.renderer.keepStillReflections = keep;
    EXPECT_EQ(runWindowed(engine, options), 0);
    return Shot{Texture::load(file), engine.module<Renderer>()->stats().keptDraws};
  };
  const Shot all = shoot(false, "racer_reflection_all.png");
  const Shot kept = shoot(true, "racer_reflection_kept.png");
  EXPECT_EQ(all.keptDraws, 0);
  EXPECT_GT(kept.keptDraws, 0);
  ASSERT_EQ(kept.picture->width, all.picture->width);
  ASSERT_EQ(kept.picture->height, all.picture->height);
  int differing = 0;
  for (int y = 0; y < all.picture->height; ++y)
    for (int x = 0; x < all.picture->width; ++x)
      if (!near(kept.picture->pixel(x, y), all.picture->pixel(x, y), 1.5f / 255)) ++differing;
  EXPECT_EQ(differing, 0);
}

// How a strip's mesh takes the ridge that Ridge raises each frame.
enum class StripKind { Static, RebuiltWhole, ChangedInPlace };

// Raises one more cross-section of a strip every frame, just ahead of the camera.
class Ridge : public Script {
 public:
  std::shared_ptr<Mesh> mesh;
  StripKind kind = StripKind::Static;
  void frameStep() override {
    const size_t first = 2 * (1010 + 3 * static_cast<size_t>(engine().time.frameCount));
    for (size_t v = first; v < first + 2; ++v) mesh->positions[v].y += 0.3f;
    if (kind == StripKind::ChangedInPlace)
      mesh->markVerticesChanged(first, 2);
    else
      ++mesh->version;
  }
};

// A long strip (a track's road, a ring of tyre marks) is drawn in runs when static or changed
// in place: the runs out of view are left out and those before the fog's start skip the fog.
// The same strip as a streamed mesh rebuilt whole is drawn whole, all of it fogged. All give
// the same picture.
TEST(RendererScreenshot, BigStaticMeshDrawsOnlyItsRunsInViewWithTheSamePicture) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
  auto shoot = [](StripKind kind, const std::string& name, int& culledRuns) {
    const std::string file = (std::filesystem::path(::testing::TempDir()) / name).string();
    std::filesystem::remove(file);
    Engine engine;
    SceneObject& camObj = engine.createObject("Camera");
    camObj.setPosition({0, 3, 0});
    camObj.lookAt({0, 0, 20});
    camObj.addComponent<Camera>().backgroundColor = Sky;
    engine.createObject("Sun").addComponent<Light>();
    auto& settings = engine.createObject("Settings").addComponent<RenderSettings>();
    settings.fog = true;
    settings.fogStartDistance = 25;
    settings.fogEndDistance = 120;
    settings.fogColor = Sky;
    // A curving strip of 2000 quads from far behind the camera to far ahead of it.
    auto strip = std::make_shared<Mesh>();
    strip->dynamic = kind != StripKind::Static;
    for (int i = 0; i <= 2000; ++i) {
      const float z = -200.0f + 0.2f * static_cast<float>(i), x = 4 * std::sin(z * 0.05f);
      strip->positions.insert(strip->positions.end(), {{x - 2, 0, z}, {x + 2, 0, z}});
      strip->normals.insert(strip->normals.end(), 2, Vec3::up());
      strip->uvs.insert(strip->uvs.end(), {{0, z}, {1, z}});
      if (i == 0) continue;
      const uint32_t b = static_cast<uint32_t>(2 * i);
      strip->indices.insert(strip->indices.end(), {b - 2, b, b + 1, b - 2, b + 1, b - 1});
    }
    auto road = std::make_shared<Material>("lit");
    road->setMainTexture(checker());
    auto& ridge =
        addMesh(engine, "Road", strip, road, {0, 0, 0}).sceneObject().addComponent<Ridge>();
    ridge.mesh = strip;
    ridge.kind = kind;
    WindowOptions options = screenshotRun(file, 4);
    EXPECT_EQ(runWindowed(engine, options), 0);
    culledRuns = engine.module<Renderer>()->stats().culledRuns;
    return Texture::load(file);
  };
  int wholeCulled = 0;
  const auto whole = shoot(StripKind::RebuiltWhole, "racer_strip_whole.png", wholeCulled);
  EXPECT_EQ(wholeCulled, 0);
  int road = 0;
  for (int y = 0; y < whole->height; ++y)
    for (int x = 0; x < whole->width; ++x)
      if (!near(whole->pixel(x, y), Sky, 0.02f)) ++road;
  EXPECT_GT(road, whole->width * whole->height / 10);
  for (const StripKind kind : {StripKind::Static, StripKind::ChangedInPlace}) {
    SCOPED_TRACE(kind == StripKind::Static ? "static" : "changed in place");
    int runsCulled = 0;
    const auto runs = shoot(kind, "racer_strip_runs.png", runsCulled);
    EXPECT_GT(runsCulled, 0);
    ASSERT_EQ(runs->width, whole->width);
    ASSERT_EQ(runs->height, whole->height);
    int differing = 0;
    for (int y = 0; y < whole->height; ++y)
      for (int x = 0; x < whole->width; ++x)
        if (!near(runs->pixel(x, y), whole->pixel(x, y), 1.5f / 255)) ++differing;
    EXPECT_EQ(differing, 0);
  }
}

// The start countdown's pictures fade as a whole by the main colour's alpha: half of it lets
// half the sky through, none of it draws nothing, all of it covers the sky.
TEST(RendererScreenshot, AFadePictureCoversTheSkyByItsMainColoursAlpha) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY; run under xvfb-run";
  auto shoot = [](float alpha) {
    const std::string file =
        (std::filesystem::path(::testing::TempDir()) / "racer_fade.png").string();
    std::filesystem::remove(file);
    Engine engine;
    SceneObject& camObj = engine.createObject("Camera");
    camObj.setPosition({0, 0, -3});
    camObj.lookAt({0, 0, 0});
    camObj.addComponent<Camera>().backgroundColor = Sky;
    auto picture = std::make_shared<Material>("fade");
    picture->setColor({0, 0, 0, alpha});
    addMesh(engine, "Picture", makeQuadMesh(4, 4), picture, {0, 0, 0});
    WindowOptions options = screenshotRun(file, 2);
    EXPECT_EQ(runWindowed(engine, options), 0);
    auto shot = Texture::load(file);
    return shot->pixel(shot->width / 2, shot->height / 2);
  };
  const Color white = Color::white();
  const Color half{(Sky.r + 1) / 2, (Sky.g + 1) / 2, (Sky.b + 1) / 2, 1};
  EXPECT_TRUE(near(shoot(0), Sky, 0.02f));
  EXPECT_TRUE(near(shoot(0.5f), half, 0.02f));
  EXPECT_TRUE(near(shoot(1), white, 0.02f));
}
