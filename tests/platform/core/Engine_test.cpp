/*
 * Drives a scene engine by hand, one fixed-length step at a time, and checks what its scripts,
 * objects and lookups do in between. Small scripts append a line to one shared log as their steps
 * run; a test attaches them, steps the engine, then takes the log and compares it with the exact
 * order expected. Taking the log also empties it, so where a test takes it decides which events
 * the next comparison sees. Other tests compare transforms, random numbers, scripted input and
 * type lookups with values worked out by hand or by a second route.
 */
#include "platform/core/Engine.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/SceneLoader.hpp"
#include "platform/core/TypeRegistry.hpp"

namespace {

// Global because scripts have no link to the fixture that reads it. It outlives a single test, so
// the fixture empties it before each one.
std::vector<std::string> eventLog;

// Records every step it gets, tagged with its label.
class Recorder : public Script {
 public:
  // Has to be set before the script is attached: creationStep runs during attachment and would log
  // the default "r" otherwise. The other fields are read later, so tests may set them on an
  // attached recorder.
  std::string label = "r";
  bool waitOnStart = false;
  float waitFor = 0.5f;
  int orderOfStart = 0;
  int depth = 0;

  void creationStep() override { eventLog.push_back(label + ".creationStep"); }
  // The routine's body runs inside startRoutine up to its first co_await, so ".routine-begin" is
  // logged directly after ".start" and before the first ".update".
  void startUpStep() override {
    eventLog.push_back(label + ".start");
    if (waitOnStart) startRoutine(waitThenLog());
  }
  void frameStep() override { eventLog.push_back(label + ".update"); }
  void afterFrameStep() override { eventLog.push_back(label + ".late"); }
  // The depth is handed over from inside the pass, so it is too late to order the very first pass;
  // that one uses whatever depth the engine already holds for the script. An event that is neither
  // Repaint nor Layout is logged as ".press".
  void guiPass() override {
    engine().setGuiDepth(depth);
    GuiEventKind k = engine().guiEvent().kind;
    eventLog.push_back(label + (k == GuiEventKind::Repaint  ? ".repaint"
                                : k == GuiEventKind::Layout ? ".layout"
                                                            : ".press"));
  }
  void beforeDestroy() override { eventLog.push_back(label + ".destroy"); }
  // Read from a field, not fixed per class, so a test can still change the order between attaching
  // a recorder and the first engine step.
  int startOrder() const override { return orderOfStart; }

  Routine waitThenLog() {
    eventLog.push_back(label + ".routine-begin");
    co_await waitSeconds(waitFor);
    eventLog.push_back(label + ".routine-end");
  }
};

// Keeps its own object across scene loads as soon as it is created, as the advertising
// controller and the loading overlay do.
class KeepsItself : public Script {
 public:
  // Logs first, then takes the object out of its scene while that scene may still be being
  // instantiated. Code that walks the scene's roots at that moment has to cope with the list
  // changing under it.
  void creationStep() override {
    eventLog.push_back(sceneObject().name + ".kept");
    engine().keepAcrossLoads(sceneObject());
  }
};
// Registration is what lets scene text name the type as "KeepsItself". It happens in the
// initialiser of a namespace-level constant, so it is done before a test parses a scene.
const bool keepsItselfRegistered =
    registerType<KeepsItself>("KeepsItself", [](TypeBuilder<KeepsItself>&) {});

// A recorder whose steps only feed what is watched.
class LooksRecorder : public Recorder {};
// The onlyWatched mark belongs to the registered type, not to an instance. Recorder itself does
// not carry it, which lets one test compare a marked and an unmarked script with identical steps.
const bool looksRecorderRegistered = registerType<LooksRecorder>(
    "LooksRecorder", [](TypeBuilder<LooksRecorder>& t) { t.onlyWatched(); });

struct EngineTest : ::testing::Test {
  void SetUp() override { eventLog.clear(); }
  Engine engine;
  // Builds the recorder first and labels it before attaching, so that its creationStep entry
  // carries the right label. The object gets the same name, so engine.find(label) finds it.
  Recorder& addRecorder(const std::string& label, SceneObject* parent = nullptr) {
    SceneObject& o = engine.createObject(label, parent);
    auto r = std::make_unique<Recorder>();
    r->label = label;
    return static_cast<Recorder&>(o.addComponent(std::move(r)));
  }
  // Returns the events since the last call and empties the log. Tests also call it with the result
  // ignored, to drop set-up entries such as ".creationStep" before the part they check.
  std::vector<std::string> take() {
    auto out = eventLog;
    eventLog.clear();
    return out;
  }
};

}  // namespace

// Attaching alone runs creationStep and nothing else; start waits for the first step. The second
// step's log has no "a.start", which is the "only once" half of the test.
TEST_F(EngineTest, StepsRunInFrameOrderAndStartOnlyOnce) {
  Recorder& a = addRecorder("a");
  a.waitOnStart = true;
  a.waitFor = 0.01f;
  EXPECT_EQ(take(), (std::vector<std::string>{"a.creationStep"}));

  engine.step(1.0f / 60);
  EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "a.routine-begin", "a.update", "a.late",
                                              "a.layout", "a.repaint"}));
  engine.step(1.0f / 60);
  // Started at 1/60 s, due at 1/60 + 0.01 s < 2/60 s: the routine resumes between the per-frame and
  // after-frame steps.
  EXPECT_EQ(take(), (std::vector<std::string>{"a.update", "a.routine-end", "a.late", "a.layout",
                                              "a.repaint"}));
}

// Both recorders log the same steps, so the only difference in the first frame is the missing
// "looks.update" and "looks.late". Turning watching on again brings them back in the next frame
// without a second start.
TEST_F(EngineTest, AnEngineNobodyWatchesLeavesOutTheStepsOfClassesThatOnlyFeedWhatIsWatched) {
  engine.setWatched(false);
  addRecorder("game");
  auto looks = std::make_unique<LooksRecorder>();
  looks->label = "looks";
  engine.createObject("looks").addComponent(std::move(looks));
  take();

  // Start-up steps and GUI passes stay: only the per-frame and after-frame steps go.
  engine.step(1.0f / 60);
  EXPECT_EQ(take(), (std::vector<std::string>{"game.start", "looks.start", "game.update",
                                              "game.late", "game.layout", "looks.layout",
                                              "game.repaint", "looks.repaint"}));
  engine.setWatched(true);
  engine.step(1.0f / 60);
  EXPECT_EQ(take(), (std::vector<std::string>{"game.update", "looks.update", "game.late",
                                              "looks.late", "game.layout", "looks.layout",
                                              "game.repaint", "looks.repaint"}));
}

TEST_F(EngineTest, TimeScaleZeroHoldsDeferredWaits) {
  Recorder& a = addRecorder("a");
  a.waitOnStart = true;
  a.waitFor = 0.1f;
  engine.time.timeScale = 0;
  // Sixty steps of 1/60 s make one second of real time, ten times the 0.1 s wait, while game time
  // stays at 0. A wait measured in real time would have ended here.
  for (int i = 0; i < 60; ++i) engine.step(1.0f / 60);
  EXPECT_EQ(engine.time.time, 0.0);
  EXPECT_EQ(engine.time.frameTime, 0.0f);
  EXPECT_NEAR(engine.time.realTime, 1.0, 1e-4);
  for (auto& e : take()) EXPECT_NE(e, "a.routine-end");
  engine.time.timeScale = 1;
  // Seven frames give about 0.117 s of game time, past the 0.1 s wait. Six would land almost
  // exactly on 0.1 s, where float rounding would decide the result.
  for (int i = 0; i < 7; ++i) engine.step(1.0f / 60);
  auto log = take();
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.routine-end"), 1);
}

TEST_F(EngineTest, DeactivatingAParentStopsChildrenStepsAndRoutines) {
  Recorder& parent = addRecorder("p");
  Recorder& child = addRecorder("c", &parent.sceneObject());
  child.waitOnStart = true;
  child.waitFor = 0.05f;
  engine.step(1.0f / 60);
  // The routine began in the first frame and waits 0.05 s, about three frames, so it is still
  // pending when the parent is switched off.
  EXPECT_EQ(child.routineCount(), 1u);
  take();

  // The child's own active flag is untouched; it stops because an ancestor is inactive. Its
  // routine is dropped at once, not paused: the ten frames that follow last about 0.167 s, well
  // past the wait, and log nothing.
  parent.sceneObject().setActive(false);
  EXPECT_FALSE(child.sceneObject().activeInTree());
  EXPECT_EQ(child.routineCount(), 0u);
  for (int i = 0; i < 10; ++i) engine.step(1.0f / 60);
  EXPECT_TRUE(take().empty());

  parent.sceneObject().setActive(true);
  engine.step(1.0f / 60);
  auto log = take();
  EXPECT_NE(std::find(log.begin(), log.end(), "c.update"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "c.start"), log.end()) << "start runs only once";
}

// Being disabled holds back start as well as the frame steps, but not creationStep, which had
// already run on attachment. Start is owed until the script is enabled, and then comes before its
// first update.
TEST_F(EngineTest, DisabledScriptGetsNoStepsAndStartsWhenEnabled) {
  Recorder& a = addRecorder("a");
  a.setEnabled(false);
  engine.step(1.0f / 60);
  EXPECT_EQ(take(), (std::vector<std::string>{"a.creationStep"}));
  a.setEnabled(true);
  engine.step(1.0f / 60);
  EXPECT_EQ(take().front(), "a.start");
}

TEST_F(EngineTest, DestroyWaitsForTheEndOfTheFrame) {
  Recorder& a = addRecorder("a");
  Recorder& b = addRecorder("b", &a.sceneObject());
  (void)b;
  engine.step(1.0f / 60);
  take();
  engine.destroy(a.sceneObject());
  EXPECT_NE(engine.find("a"), nullptr) << "still there until the frame ends";
  // The object marked for destruction still gets its update in this step and goes at the end of
  // it. The child "b" was not marked itself; it is destroyed along with its parent.
  engine.step(1.0f / 60);
  auto log = take();
  EXPECT_NE(std::find(log.begin(), log.end(), "a.update"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "b.destroy"), log.end());
  EXPECT_EQ(engine.find("a"), nullptr);
  EXPECT_EQ(engine.find("b"), nullptr);
  engine.step(1.0f / 60);
  EXPECT_TRUE(take().empty());
}

TEST_F(EngineTest, DestroyImmediateRemovesAtOnce) {
  Recorder& a = addRecorder("a");
  engine.step(1.0f / 60);
  engine.destroyNow(a.sceneObject());
  EXPECT_EQ(engine.find("a"), nullptr);
  // Nothing is expected of this step except that it runs without reaching for the object just
  // removed.
  engine.step(1.0f / 60);
}

// The recorders are attached in the opposite order to the one expected, so attachment order alone
// would fail. With -10 against 5, "early" starts first.
TEST_F(EngineTest, LowerStartOrderStartsFirst) {
  Recorder& late = addRecorder("late");
  Recorder& early = addRecorder("early");
  early.orderOfStart = -10;
  late.orderOfStart = 5;
  take();
  engine.step(1.0f / 60);
  auto log = take();
  EXPECT_EQ(log[0], "early.start");
  EXPECT_EQ(log[1], "late.start");
}

// An inactive object is hidden from lookup by name and by tag but not by path. Disabling a script
// is a different matter: its object stays active, so both the object and the script are still
// found.
TEST_F(EngineTest, FindsObjectsByNamePathTagAndScriptType) {
  SceneObject& root = engine.createObject("_WayPoints");
  Recorder& one = addRecorder("1", &root);
  one.sceneObject().tag = "borde";
  one.setEnabled(false);
  SceneObject& hidden = engine.createObject("hidden");
  hidden.tag = "borde";
  hidden.setActive(false);

  EXPECT_EQ(engine.findByPath("/_WayPoints"), &root);
  EXPECT_EQ(engine.findByPath("/_WayPoints/1"), &one.sceneObject());
  EXPECT_EQ(engine.findByPath("/hidden"), &hidden) << "paths find inactive objects too";
  EXPECT_EQ(engine.find("hidden"), nullptr);
  EXPECT_EQ(engine.findAllWithTag("borde"), (std::vector<SceneObject*>{&one.sceneObject()}));
  // A disabled script on an active object is still found by type.
  EXPECT_EQ(engine.findComponent<Recorder>(), &one);
  EXPECT_EQ(root.getComponentInTree<Recorder>(), &one);
}

// A lower depth lies nearer the top, so -1 is above 5. Layout and press go from low depth to high,
// so the top script sees a press first; repaint goes from high to low, so the top is drawn over
// the rest. "bottom" is attached first, so attachment order cannot explain the layout result.
TEST_F(EngineTest, GuiPressPassesRunOncePerEventInDepthOrder) {
  Recorder& bottom = addRecorder("bottom");
  Recorder& top = addRecorder("top");
  top.depth = -1;
  bottom.depth = 5;
  engine.step(1.0f / 60);  // the scripts set their depths in this frame's passes
  take();
  engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, {10, 10}, 0, false});
  engine.step(1.0f / 60);
  std::vector<std::string> gui;
  // Only the GUI entries matter here, so the per-frame and after-frame ones are filtered out.
  for (auto& e : take())
    if (e.find(".update") == std::string::npos && e.find(".late") == std::string::npos)
      gui.push_back(e);
  // Presses reach the top first; drawing puts the top last.
  EXPECT_EQ(gui, (std::vector<std::string>{"top.layout", "bottom.layout", "top.press",
                                           "bottom.press", "bottom.repaint", "top.repaint"}));
}

TEST_F(EngineTest, ADepthGivenBeforeTheFirstGuiPassOrdersThatPass) {
  Recorder& bottom = addRecorder("bottom");
  Recorder& top = addRecorder("top");
  top.depth = -1;
  // Without this call the first layout would run in attachment order, "bottom" first, because a
  // script reports its own depth only once its pass is running. The field is set to -1 too, so
  // that the script's own report agrees with it.
  engine.setGuiDepth(top, -1);
  engine.step(1.0f / 60);
  std::vector<std::string> layout;
  for (auto& e : take())
    if (e.find(".layout") != std::string::npos) layout.push_back(e);
  EXPECT_EQ(layout, (std::vector<std::string>{"top.layout", "bottom.layout"}));
  EXPECT_EQ(bottom.depth, 0);
}

TEST_F(EngineTest, KeptObjectsSurviveUnloading) {
  Recorder& kept = addRecorder("ads");
  addRecorder("race");
  engine.keepAcrossLoads(kept.sceneObject());
  // Takes effect at once: the object that was not kept can no longer be found, with no engine step
  // in between.
  engine.unloadAllScenes();
  EXPECT_NE(engine.find("ads"), nullptr);
  EXPECT_EQ(engine.find("race"), nullptr);
}

// A and B are neighbours on purpose: if keeping A removed it from a list being walked by index, B
// would move into its place and be skipped. C has no script, so it logs nothing and goes with its
// scene.
TEST_F(EngineTest, NeighbouringRootsThatKeepThemselvesWhenCreatedAreAllCreatedAndKept) {
  SceneBlueprint start = engine.sceneLoader().parseText("Start", R"({"objects": [
      {"name": "A", "components": [{"type": "KeepsItself"}]},
      {"name": "B", "components": [{"type": "KeepsItself"}]},
      {"name": "C"},
      {"name": "D", "components": [{"type": "KeepsItself"}]}]})",
                                                        "scenes/start.json");
  engine.addScene(engine.sceneLoader().instantiate(start, 0));
  EXPECT_EQ(take(), (std::vector<std::string>{"A.kept", "B.kept", "D.kept"}));
  engine.unloadAllScenes();
  for (const char* kept : {"A", "B", "D"}) EXPECT_NE(engine.find(kept), nullptr) << kept;
  EXPECT_EQ(engine.find("C"), nullptr);
}

TEST_F(EngineTest, TransformsFollowTheLeftHandedFrame) {
  SceneObject& parent = engine.createObject("parent");
  SceneObject& child = engine.createObject("child", &parent);
  child.setLocalPosition({0, 0, 2});
  // A turn of 90 degrees about y carries +z to +x, so the child's local (0, 0, 2) lies at world
  // (2, 0, 0). For the same reason translate, which works along the object's own axes, moves the
  // parent by (1, 0, 0).
  parent.setEulerAngles({0, 90, 0});
  EXPECT_TRUE(math::approxEqual(child.position(), {2, 0, 0}));
  EXPECT_TRUE(math::approxEqual(parent.forward(), {1, 0, 0}));
  parent.translate({0, 0, 1});
  EXPECT_TRUE(math::approxEqual(parent.position(), {1, 0, 0}));
  // Worked backwards: (5, 1, 0) less the parent's (1, 0, 0) is (4, 1, 0), and undoing the 90
  // degree turn brings x back to z, giving (0, 1, 4).
  child.setPosition({5, 1, 0});
  EXPECT_TRUE(math::approxEqual(child.localPosition(), {0, 1, 4}));
  parent.setPosition({0, 0, 0});
  parent.setRotation(math::Quat::identity());
  // Half a turn about the vertical line through (1, 0, 0) takes the origin to the far side, (2, 0,
  // 0).
  parent.rotateAround({1, 0, 0}, {0, 1, 0}, 180);
  EXPECT_TRUE(math::approxEqual(parent.position(), {2, 0, 0}));
  math::Vec3 before = child.position();
  child.setParent(nullptr);
  EXPECT_EQ(child.parent(), nullptr);
  EXPECT_TRUE(math::approxEqual(child.position(), before)) << "re-parenting keeps the world place";
}

TEST_F(EngineTest, WorldPlacesFollowEveryChangeUpTheTreeAfterBeingRead) {
  SceneObject& root = engine.createObject("root");
  SceneObject& middle = engine.createObject("middle", &root);
  SceneObject& leaf = engine.createObject("leaf", &middle);
  leaf.setLocalPosition({0, 0, 1});
  EXPECT_TRUE(math::approxEqual(leaf.position(), {0, 0, 1}));
  struct Change {
    const char* what;
    std::function<void()> apply;
    math::Vec3 leafPosition;
  };
  // The changes add up, so their order matters. After the root moves to x = 3, the turned middle
  // puts the leaf at 3 + 1 = 4, and doubling the scale makes that 3 + 2 = 5. Raising the leaf by 1
  // shows as 2 for the same scale. The last change keeps local values instead of the world place,
  // leaving just the middle's turn: (1, 1, 0).
  const Change changes[] = {
      {"root moved",
       [&] {
         root.setPosition({3, 0, 0});
       },
       {3, 0, 1}},
      {"middle turned",
       [&] {
         middle.setLocalEulerAngles({0, 90, 0});
       },
       {4, 0, 0}},
      {"root scaled",
       [&] {
         root.setLocalScale({2, 2, 2});
       },
       {5, 0, 0}},
      {"leaf moved",
       [&] {
         leaf.setLocalPosition({0, 1, 1});
       },
       {5, 2, 0}},
      {"middle re-parented to the scene", [&] { middle.setParent(nullptr, false); }, {1, 1, 0}},
  };
  for (const Change& c : changes) {
    c.apply();
    // Reading after each change is the point: a world place remembered from the previous read and
    // not renewed would show up here. The matrix is checked separately by sending the local origin
    // through it.
    EXPECT_TRUE(math::approxEqual(leaf.position(), c.leafPosition)) << c.what;
    EXPECT_TRUE(math::approxEqual(leaf.localToWorld().transformPoint({}), c.leafPosition))
        << c.what;
  }
}

TEST(RandomNumbers, IntegerRangesExcludeTheUpperBound) {
  Random r;
  r.seed(7);
  std::set<int> seen;
  // The range holds 20 values, -10 to 9. With 5000 draws, missing one of them by chance is
  // practically impossible, and the fixed seed makes the run repeatable.
  for (int i = 0; i < 5000; ++i) seen.insert(r.range(-10, 10));
  EXPECT_EQ(*seen.begin(), -10);
  EXPECT_EQ(*seen.rbegin(), 9);
  EXPECT_EQ(seen.size(), 20u);
  for (int i = 0; i < 1000; ++i) {
    float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
  Random a, b;
  a.seed(42);
  b.seed(42);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.value(), b.value());
}

TEST(ScriptedInput, HoldsKeysOverFrameRangesAndRejectsBadLines) {
  // Frame ranges include both ends, a line may hold several keys, and a single number stands for
  // one frame. Lines starting with # are passed over.
  auto spans = parseInputScript("# steer\n0-2 Left\n2-3 Right X\n5 accel 0.5 -1 0\n", "in.txt");
  Input input;
  input.setSource(std::make_unique<ScriptedInput>(spans));
  input.beginFrame(0);
  EXPECT_TRUE(input.keyHeld(Key::Left));
  EXPECT_TRUE(input.keyPressed(Key::Left));
  EXPECT_EQ(input.axis("Horizontal"), -1.0f);
  input.beginFrame(1);
  EXPECT_FALSE(input.keyPressed(Key::Left));
  // Left's last frame is also Right's first, so both are held and the axis sums to -1 + 1 = 0.
  input.beginFrame(2);
  EXPECT_TRUE(input.keyHeld(Key::X));
  EXPECT_EQ(input.axis("Horizontal"), 0.0f);
  // Right's last frame is 3, so by frame 4 it reads as released, even though frame 3 itself was
  // not played.
  input.beginFrame(4);
  EXPECT_FALSE(input.keyHeld(Key::Right));
  EXPECT_TRUE(input.keyReleased(Key::Right));
  input.beginFrame(5);
  EXPECT_EQ(input.acceleration().x, 0.5f);
  EXPECT_TRUE(input.virtualKeyHeld(Key::Up) == input.keyHeld(Key::Up));

  // In turn: an unknown key, a frame that is not a number, a range that ends before it starts, a
  // frame with nothing to do, and an acceleration with two numbers instead of three.
  for (const char* bad : {"0-2 Banana\n", "x-2 Left\n", "5-2 Left\n", "3\n", "1-2 accel 1 2\n"})
    EXPECT_THROW(parseInputScript(bad, "in.txt"), std::runtime_error) << bad;
}

namespace {

struct Heard : EngineModule {};
// Derived from Heard so that a lookup by the base type has to recognise a derived module too.
struct HeardFirst : Heard {};
struct NeverAdded : EngineModule {};

// The world rotation worked out afresh up the tree, as rotation() promises it.
math::Quat rotationUpTheTree(const SceneObject& o) {
  // Multiplies parent by local and normalises at each level below the root, whose rotation is
  // returned as it is. The test compares bits, so a change to the order or number of these
  // operations, here or in rotation(), changes the last digits and fails it.
  return o.parent() ? (rotationUpTheTree(*o.parent()) * o.localRotation()).normalized()
                    : o.localRotation();
}

}  // namespace

TEST_F(EngineTest, AModuleLookupFollowsModulesAddedAfterItWasFirstAnswered) {
  EXPECT_EQ(engine.module<Heard>(), nullptr);
  auto& first = static_cast<HeardFirst&>(engine.addModule(std::make_unique<HeardFirst>()));
  EXPECT_EQ(engine.module<Heard>(), &first) << "the earlier empty answer was kept";
  EXPECT_EQ(engine.module<HeardFirst>(), &first);
  // This module's type is exactly Heard, yet the derived one added earlier is still returned:
  // order of adding decides, not closeness of type.
  auto& plain = static_cast<Heard&>(engine.addModule(std::make_unique<Heard>()));
  EXPECT_EQ(engine.module<Heard>(), &first) << "the first module of the type wins";
  EXPECT_NE(engine.module<Heard>(), &plain);
  EXPECT_EQ(engine.module<NeverAdded>(), nullptr);
}

TEST_F(EngineTest, WorldRotationsFollowEveryChangeUpTheTreeBitForBit) {
  SceneObject& root = engine.createObject("root");
  SceneObject& middle = engine.createObject("middle", &root);
  SceneObject& leaf = engine.createObject("leaf", &middle);
  SceneObject& other = engine.createObject("other");
  leaf.setLocalEulerAngles({10, 20, 30});
  // The changes build on each other. "read only" comes first so that any remembered rotations are
  // filled in before something changes, and "root moved only" checks that a move leaves rotations
  // exactly as they were.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"read only", [] {}},
      {"root turned",
       [&] {
         root.setLocalEulerAngles({0, 33, 0});
       }},
      {"middle turned",
       [&] {
         middle.rotate({1, 0, 0}, 17);
       }},
      {"leaf given a world rotation",
       [&] {
         leaf.setRotation(math::Quat::euler({5, 6, 7}));
       }},
      {"root moved only",
       [&] {
         root.setPosition({1, 2, 3});
       }},
      {"middle moved under another parent", [&] { middle.setParent(&other, false); }},
      {"the new parent turned",
       [&] {
         other.setLocalEulerAngles({40, 0, 0});
       }},
  };
  for (const auto& [what, apply] : changes) {
    apply();
    for (const SceneObject* o : {&middle, &leaf}) {
      const math::Quat expected = rotationUpTheTree(*o);
      const math::Quat got = o->rotation();
      // Compares the raw bytes, which is stricter than ==: even 0.0 and -0.0 count as different.
      EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << what << ": " << o->name;
    }
  }
}

TEST_F(EngineTest, AComponentLookupFollowsComponentsAttachedAndRemovedAfterItWasAnswered) {
  SceneObject& o = engine.createObject("holder");
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
  EXPECT_EQ(o.getComponent<KeepsItself>(), nullptr);
  auto& keeper = o.addComponent<KeepsItself>();
  EXPECT_EQ(o.getComponent<KeepsItself>(), &keeper) << "the earlier empty answer was kept";
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
  // Sits on another object, so a lookup on "holder" must not return it.
  Recorder& first = addRecorder("unused");
  auto& mine = o.addComponent<Recorder>();
  auto& second = o.addComponent<Recorder>();
  EXPECT_NE(&first, &mine);
  EXPECT_EQ(o.getComponent<Recorder>(), &mine);
  EXPECT_EQ(o.getComponent<Script>(), &keeper) << "the first component of the type wins";
  // Destroys one component, not its object. Until the frame ends the lookup still gives it;
  // afterwards the answer moves on to the next Recorder attached, "second".
  engine.destroy(mine);
  EXPECT_EQ(o.getComponent<Recorder>(), &mine) << "still attached until the end of the frame";
  engine.step(0.01f);
  EXPECT_EQ(o.getComponent<Recorder>(), &second);
  engine.destroy(keeper);
  engine.step(0.01f);
  EXPECT_EQ(o.getComponent<KeepsItself>(), nullptr);
  EXPECT_EQ(o.getComponent<Script>(), &second);
}

namespace {
// Runs `act` in its first per-frame step only.
class ActsOnce : public Script {
 public:
  std::function<void()> act;
  void frameStep() override {
    // Empties the field before calling, so the action runs once even if the step comes round
    // again. The function called is the temporary taken out of the field, which lives until the
    // call returns.
    if (act) std::exchange(act, nullptr)();
  }
};
}  // namespace

TEST_F(EngineTest, StepsFollowComponentsThatComeAndGoDuringAFrameInAttachmentOrder) {
  Recorder& a = addRecorder("a");
  // Plain components that log nothing, placed between the recorders so that the step order is also
  // tried with components that have no steps of their own.
  for (int i = 0; i < 3; ++i) engine.createObject("quiet").addComponent<Component>();
  auto& actor = engine.createObject("actor").addComponent<ActsOnce>();
  Recorder& b = addRecorder("b");
  addRecorder("c");
  engine.step(1.0f / 60);
  EXPECT_EQ(take(),
            (std::vector<std::string>{
                "a.creationStep", "b.creationStep", "c.creationStep", "a.start", "b.start",
                "c.start", "a.update", "b.update", "c.update", "a.late", "b.late", "c.late",
                "a.layout", "b.layout", "c.layout", "a.repaint", "b.repaint", "c.repaint"}));

  // An earlier step destroys a later object at once and makes a new one: the gone one gets no
  // more steps, the new one starts in the next frame, after the others.
  actor.act = [&] {
    // The actor was attached after "a" and before "b", so its step runs when b's update is still
    // to come; the expected log has "b.destroy" but no "b.update".
    engine.destroyNow(b.sceneObject());
    addRecorder("d");
  };
  // Switched off for this one frame to show that, once enabled again, it returns to its old place
  // ahead of "c" and does not join the end behind "d".
  a.setEnabled(false);
  engine.step(1.0f / 60);
  EXPECT_EQ(take(), (std::vector<std::string>{"b.destroy", "d.creationStep", "c.update", "c.late",
                                              "c.layout", "c.repaint"}));
  a.setEnabled(true);
  engine.step(1.0f / 60);
  EXPECT_EQ(take(), (std::vector<std::string>{"d.start", "a.update", "c.update", "d.update",
                                              "a.late", "c.late", "d.late", "a.layout", "c.layout",
                                              "d.layout", "a.repaint", "c.repaint", "d.repaint"}));
}

namespace {

// Starts, when asked, a routine that waits a frame, then logs and, if told, starts one on
// another component.
class Relay : public Script {
 public:
  std::string label;
  Relay* next = nullptr;
  Routine waitAFrameThenPass() {
    co_await waitFrame();
    eventLog.push_back(label + ".resumed");
    // Starts the other component's routine from within the routine pass, while the engine is still
    // going through its components.
    if (next) next->startRoutine(next->waitAFrameThenPass());
  }
};

}  // namespace

TEST_F(EngineTest, RoutinesResumeAfterFramesWithNoRoutineAnywhere) {
  // The routine pass is passed over while no component holds a routine; a routine started
  // later, from outside or by another routine on a component the pass has already gone by,
  // must still resume.
  auto add = [&](const std::string& label) -> Relay& {
    auto r = std::make_unique<Relay>();
    r->label = label;
    return static_cast<Relay&>(engine.createObject(label).addComponent(std::move(r)));
  };
  Relay& a = add("a");
  Relay& b = add("b");
  b.next = &a;  // b's routine starts one on a, which comes first in the pass.
  for (int i = 0; i < 5; ++i) engine.step(1.0f / 60);
  take();
  b.startRoutine(b.waitAFrameThenPass());
  std::vector<std::string> resumed;
  // b's routine resumes in step 0 and starts a's during that pass. a's then waits a frame of its
  // own and resumes in step 1. The remaining steps would reveal a routine resumed twice.
  for (int i = 0; i < 6; ++i) {
    engine.step(1.0f / 60);
    for (const std::string& e : take())
      if (e.ends_with(".resumed")) resumed.push_back(std::to_string(i) + ":" + e);
  }
  EXPECT_EQ(resumed, (std::vector<std::string>{"0:b.resumed", "1:a.resumed"}));
  // Finished routines must be let go, otherwise the pass would never again count as having nothing
  // to do.
  EXPECT_EQ(a.routineCount() + b.routineCount(), 0u);
  // And again after the pass found nothing left.
  a.startRoutine(a.waitAFrameThenPass());
  engine.step(1.0f / 60);
  engine.step(1.0f / 60);
  auto log = take();
  EXPECT_NE(std::find(log.begin(), log.end(), "a.resumed"), log.end());
}
