/*
 * Feeds scene text and scene files to the scene loader, checks the objects, fields and error
 * messages that come out, and then how the engine swaps scenes. SceneFiles points RACER_CONTENT at
 * the test content and reads its build list before each test. loadError() puts inline text into
 * the engine at once, whereas loadScene() and its relatives only ask for a scene, which arrives at
 * the end of a frame or in flushSceneLoads(). FieldHolder is the registered script whose fields
 * the scene texts set.
 */
#include "platform/core/SceneLoader.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/TraceProbe.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "tests/platform/content_dir.hpp"

namespace {

// The values have a gap, so a name must be turned into its registered number and not into its
// position in the list.
enum class Mode { Circuito = 0, Survival = 1, Tiempo = 4 };

// A script with one field of every kind content may set.
class FieldHolder : public Script {
 public:
  int laps = 3;
  float difficulty = 0.65f;
  bool turbo = true;
  std::string label = "none";
  Mode mode = Mode::Circuito;
  math::Vec2 pos{20, 40};
  math::Color tint;
  SceneObject* target = nullptr;
  // Content gives the path of an object; the loader looks for the TraceProbe on it and refuses an
  // object that has none.
  TraceProbe* probe = nullptr;
  std::vector<SceneObject*> points;
  // Not registered as a field, so scene text cannot set it; it adds up what press() was given.
  int pressed = 0;
  void press(int amount) { pressed += amount; }
};

// Runs during static initialisation, so the type and its names are known before a test parses a
// scene. The strings given here are the ones that scene text and error messages use.
const bool registered = [] {
  registerEnumNames<Mode>({{"Circuito", 0}, {"Survival", 1}, {"Tiempo", 4}});
  return registerType<FieldHolder>("FieldHolder", [](TypeBuilder<FieldHolder>& t) {
    t.field("laps", &FieldHolder::laps).field("difficulty", &FieldHolder::difficulty);
    t.field("turbo", &FieldHolder::turbo).field("label", &FieldHolder::label);
    t.field("mode", &FieldHolder::mode).field("pos", &FieldHolder::pos);
    t.field("tint", &FieldHolder::tint).field("target", &FieldHolder::target);
    t.field("probe", &FieldHolder::probe).field("points", &FieldHolder::points);
    t.operation("press", &FieldHolder::press);
  });
}();

struct SceneFiles : ::testing::Test {
  void SetUp() override {
    // Has to come before contentRoot() is asked for the folder of the build list.
    setenv("RACER_CONTENT", RACER_SOURCE_DIR "/tests/content", 1);
    engine.sceneLoader().loadBuildList(Assets::contentRoot() / "build.json");
    TypeRegistry::instance().resetAllStatics();
  }
  void TearDown() override { unsetenv("RACER_CONTENT"); }
  Engine engine;

  // Loads scene text and returns the error message ("" when it loaded).
  std::string loadError(const std::string& text) {
    // Only a ContentError is turned into text; another kind of exception escapes and fails the
    // test.
    try {
      SceneBlueprint bp = engine.sceneLoader().parseText("T", text, "scenes/t.json");
      engine.addScene(engine.sceneLoader().instantiate(bp, -1));
      return "";
    } catch (const ContentError& e) {
      return e.what();
    }
  }
};

}  // namespace

TEST_F(SceneFiles, FieldsReferencesAndEnumsAreRead) {
  // target, probe and points name objects that stand later in the text, so references can be
  // resolved only once all the objects exist.
  std::string error = loadError(R"({"objects": [
    {"name": "_MainGame", "components": [{"type": "FieldHolder", "fields": {
      "laps": 5, "difficulty": 0.5, "turbo": false, "label": "hi", "mode": "Survival",
      "pos": [0.1, 0.2], "tint": "#ff8000", "target": "/_WayPoints/2", "probe": "/Car",
      "points": ["/_WayPoints/1", "/_WayPoints/2"]}}]},
    {"name": "_WayPoints", "children": [{"name": "1"}, {"name": "2", "position": [0, 0, 30]}]},
    {"name": "Car", "components": [{"type": "TraceProbe", "enabled": false}]}
  ]})");
  ASSERT_EQ(error, "");
  auto* h = engine.findComponent<FieldHolder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->laps, 5);
  EXPECT_EQ(h->difficulty, 0.5f);
  EXPECT_FALSE(h->turbo);
  EXPECT_EQ(h->label, "hi");
  EXPECT_EQ(h->mode, Mode::Survival);
  EXPECT_EQ(h->pos, math::Vec2(0.1f, 0.2f));
  // The green byte of #ff8000 is 0x80 = 128, read as 128 / 255, about 0.502.
  EXPECT_NEAR(h->tint.g, 128 / 255.0f, 1e-6);
  EXPECT_EQ(h->target, engine.findByPath("/_WayPoints/2"));
  ASSERT_NE(h->probe, nullptr);
  // A reference finds its component even when that component is disabled.
  EXPECT_FALSE(h->probe->enabled());
  ASSERT_EQ(h->points.size(), 2u);
  EXPECT_EQ(h->points[0]->name, "1");
  EXPECT_EQ(engine.findByPath("/_WayPoints")->child(1)->position().z, 30.0f);

  // Buttons call registered operations with an argument.
  TypeRegistry::instance().find("FieldHolder")->operation("press")->invoke(*h, 3);
  EXPECT_EQ(h->pressed, 3);
}

TEST_F(SceneFiles, EachKindOfMistakeNamesFileObjectAndField) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Messages give the object as its path from the root, so B inside A is /A/B; an object whose
  // name cannot be read appears as /?.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
       "scenes/t.json: /A/B: unknown script type \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "FieldHolder", "fields": {"lap": 3}}]}]})",
       "scenes/t.json: /A: FieldHolder: unknown field \"lap\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "FieldHolder", "fields": {"laps": "3"}}]}]})",
       "scenes/t.json: /A: field \"FieldHolder.laps\": expected an integer, got string"},
      {R"({"objects": [{"name": "A", "components": [{"type": "FieldHolder", "fields": {"target": "/Missing"}}]}]})",
       "scenes/t.json: /A: field \"FieldHolder.target\": no object at \"/Missing\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "FieldHolder", "fields": {"probe": "/A"}}]}]})",
       "scenes/t.json: /A: field \"FieldHolder.probe\": object \"/A\" has no component of the "
       "expected type"},
      {R"({"objects": [{"name": "A", "components": [{"type": "FieldHolder", "fields": {"mode": "Drift"}}]}]})",
       "scenes/t.json: /A: field \"FieldHolder.mode\": unknown value \"Drift\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "FieldHolder", "fields": {"pos": [1]}}]}]})",
       "scenes/t.json: /A: field \"FieldHolder.pos\": expected a list of 2 numbers, got 1 entries"},
      {R"({"objects": [{"name": "A", "layer": 40}]})",
       "scenes/t.json: /A: field \"layer\": a layer lies between 0 and 31"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "scenes/t.json: /A: unknown key \"colour\""},
      {R"({"objects": [{"name": "A", "prefab": "missing"}]})",
       "prefabs/missing.json: cannot read the file"},
      {R"({"objects": [)", "scenes/t.json: not valid JSON"},
      {R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})",
       "scenes/t.json: not valid JSON: number overflow"},
      {R"({"objects": [{"name": [1]}]})", "scenes/t.json: /?: field \"name\": expected a text"},
      {R"({"objects": [{"name": "A", "components": [5]}]})",
       "scenes/t.json: /A: field \"components\": each entry must be an object"},
  };
  for (const Case& c : cases) {
    std::string error = loadError(c.text);
    // rfind at position 0 compares the start of the message only, so an expected text may leave
    // out the detail that follows, as the one ending in "not valid JSON" does.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "got: " << error << "\nwanted: " << c.expected;
  }
  // Nothing of a failed load stays behind.
  EXPECT_EQ(engine.find("A"), nullptr);
  EXPECT_EQ(engine.findComponent<FieldHolder>(), nullptr);
}

// An unknown name or index throws from the call itself, and no load is left under way.
TEST_F(SceneFiles, UnknownSceneNamesAreRefused) {
  EXPECT_THROW(engine.loadScene("Nowhere"), ContentError);
  EXPECT_THROW(engine.loadScene(99), ContentError);
  EXPECT_FALSE(engine.sceneLoadUnderWay());
}

TEST_F(SceneFiles, ABuildListSceneWithoutItsFileIsNamed) {
  // An empty text means that every scene in the test content's build list has its file.
  EXPECT_EQ(engine.sceneLoader().missingSceneFile(), "");
  // Takes over RACER_CONTENT from the fixture. It is destroyed before TearDown runs, so the
  // fixture's folder is named again before the variable is unset.
  ContentDir content;
  content.write("scenes/here.json", R"({"objects": []})");
  content.write("build.json", R"({"scenes": [{"name": "Here", "file": "scenes/here.json"},
                                             {"name": "Gone", "file": "scenes/gone.json"}]})");
  engine.sceneLoader().loadBuildList(content.path("build.json"));
  EXPECT_EQ(engine.sceneLoader().missingSceneFile(),
            "scenes[1]: field \"file\": scene \"Gone\" has no file scenes/gone.json");
}

TEST_F(SceneFiles, PrefabInstancesOverrideTheirRoot) {
  engine.loadScene("Probe");
  // Swaps the requested scene in without stepping a frame.
  engine.flushSceneLoads();
  SceneObject* other = engine.findByPath("/Other");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->tag, "Vehiculo");
  EXPECT_EQ(other->position().x, 5.0f);
  EXPECT_EQ(other->getComponent<TraceProbe>()->speed, 3.0f);
  EXPECT_NE(other->findChild("Body"), nullptr);

  // A prefab points inside itself with a relative path, whatever its instances are called.
  ASSERT_EQ(
      loadError(
          R"({"objects": [{"prefab": "holder", "name": "A"}, {"prefab": "holder", "name": "B"}]})"),
      "");
  for (const char* name : {"/A", "/B"}) {
    SceneObject* h = engine.findByPath(name);
    // Compared with the instance's own child, so B must not end up pointing into A.
    EXPECT_EQ(h->getComponent<FieldHolder>()->target, h->findChild("Body/Sparks")) << name;
  }
  // The scene added by loadError() does not become the active one; Probe, entry 0 of the build
  // list, stays active.
  EXPECT_EQ(engine.activeScene()->buildIndex, 0);
}

TEST_F(SceneFiles, ReplacingLoadsKeepKeptObjectsAndAdditiveLoadsAdd) {
  engine.loadScene("Probe");
  engine.flushSceneLoads();
  // Takes Other out of reach of the replacing load below, which removes Car, loaded from the same
  // scene.
  engine.keepAcrossLoads(*engine.findByPath("/Other"));
  engine.loadScene(1);
  EXPECT_TRUE(engine.sceneLoadUnderWay());
  engine.step(1.0f / 60);  // swaps at the end of the frame
  EXPECT_FALSE(engine.sceneLoadUnderWay());
  EXPECT_EQ(engine.find("Car"), nullptr);
  EXPECT_NE(engine.find("Other"), nullptr);
  EXPECT_NE(engine.find("Lonely"), nullptr);
  engine.loadSceneAdditive("Probe");
  engine.step(1.0f / 60);
  EXPECT_NE(engine.find("Lonely"), nullptr);
  EXPECT_NE(engine.find("Car"), nullptr);
}

namespace {
// Starts an asynchronous load and records when it has finished.
class AsyncLoader : public Script {
 public:
  std::shared_ptr<SceneLoadOperation> op;
  // Static so that the test can read it without holding the script; for the same reason it has to
  // be cleared before a run.
  static inline bool finished = false;
  void startUpStep() override { startRoutine(load()); }
  Routine load() {
    engine().sceneLoader().priority = LoadPriority::Low;
    op = engine().loadSceneAsync("Second");
    co_await waitUntil([this] { return op->isDone(); });
    finished = true;
  }
};
}  // namespace

TEST_F(SceneFiles, AsynchronousLoadsSwapInOnTheMainThreadAndCanBeAwaited) {
  AsyncLoader::finished = false;
  SceneObject& holder = engine.createObject("holder");
  // The routine runs on this object. If the swap removed it, the routine would go too and finished
  // would stay false.
  engine.keepAcrossLoads(holder);
  holder.addComponent<AsyncLoader>();
  // Frames take no real time here; give the worker a moment between them.
  for (int i = 0; i < 2000 && !AsyncLoader::finished; ++i) {
    // At least 1 ms of sleep in each round gives the worker two seconds or more before the test
    // gives up.
    engine.step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(AsyncLoader::finished);
  EXPECT_NE(engine.find("Lonely"), nullptr);
  EXPECT_FALSE(engine.sceneLoadUnderWay());
}

TEST_F(SceneFiles, RepeatableRunsSwapAnAsynchronousLoadInAtTheEndOfTheFrameThatAskedForIt) {
  // With this set the test needs neither the sleeps nor the repeated frames of the one above.
  engine.sceneLoader().loadsSwapInNextFrame = true;
  // However slow the worker is, the new scene is there after exactly one frame.
  auto op = engine.loadSceneAsync("Second");
  EXPECT_TRUE(engine.sceneLoadUnderWay());
  engine.step(1.0f / 60);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(engine.sceneLoadUnderWay());
  EXPECT_NE(engine.find("Lonely"), nullptr);
}

TEST_F(SceneFiles, ABadSceneFailsWithOneLineAndLeavesTheEngineRunning) {
  // A scene that is in the build list but has bad content does not throw here, unlike an unknown
  // name; the mistake is reported during the step, so capturing stderr may begin after this call.
  engine.loadScene("Broken");
  testing::internal::CaptureStderr();
  engine.step(1.0f / 60);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("scenes/broken.json: /Car: field \"TraceProbe.speed\": expected a number"),
            std::string::npos)
      << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  // One more frame shows that the engine carries on after the failed load.
  engine.step(1.0f / 60);
}
