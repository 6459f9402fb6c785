/*
 * Checks that collider components keep the physics world in step with their scene objects and
 * their own fields. Most tests change a position, shape, mesh or active state and then measure the
 * surface with heightBelow(), so a wrong shape shows up as a wrong height. Timing matters: a moved
 * object is seen by the next query, while edited box fields come in with refreshShape(), a move or
 * the next engine step. The last tests read colliders from scene text through loadScene().
 */
#include "platform/physics/Collider.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/SceneLoader.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "tests/platform/physics/physics_scene.hpp"

namespace {

using Colliders = PhysicsScene;

// Distance to the first hit straight down from (x, 20, z), or -1 when nothing is hit.
float heightBelow(Physics& p, float x, float z) {
  auto hit = p.rayCast({x, 20, z}, {0, -1, 0}, 100);
  // The ray starts at y = 20, so the result is the surface's world height: a hit after 19 units
  // gives 1. Since -1 means a miss, a surface at that height could not be told apart from none.
  return hit ? 20 - hit->distance : -1;
}

// Writes `text` as the only scene of a scratch content folder and loads it the way a game does;
// returns the loader's error ("" when it loaded).
std::string loadScene(Engine& engine, const std::string& text) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("racer_colliders_" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the loader opens the file.
  std::ofstream(root / "t.json") << text;
  setenv("RACER_CONTENT", root.c_str(), 1);
  engine.sceneLoader().setBuildList({BuildEntry{0, "T", "t.json", {}}});
  engine.sceneLoader().lastError.clear();
  engine.loadScene("T");
  engine.flushSceneLoads();
  // The variable and the folder have to last until the flush has finished the load, so they are
  // removed only now.
  unsetenv("RACER_CONTENT");
  std::filesystem::remove_all(root);
  return engine.sceneLoader().lastError;
}

}  // namespace

TEST_F(Colliders, FollowTheirObjectWhenItMovesTurnsAndScales) {
  BoxCollider& b = box("Block", {0, 0.5f, 0}, {2, 1, 2});
  EXPECT_NEAR(heightBelow(physics(), 0, 0), 1, 1e-3f);

  b.sceneObject().setPosition({10, 0.5f, 0});
  EXPECT_EQ(heightBelow(physics(), 0, 0), -1);
  EXPECT_NEAR(heightBelow(physics(), 10, 0), 1, 1e-3f);

  // A quarter turn about y: the long side now runs along x.
  b.size = {1, 1, 4};
  b.sceneObject().setEulerAngles({0, 90, 0});
  EXPECT_NEAR(heightBelow(physics(), 11.8f, 0), 1, 1e-3f);
  EXPECT_EQ(heightBelow(physics(), 10, 1.8f), -1);

  b.sceneObject().setLocalScale({1, 3, 1});
  EXPECT_NEAR(heightBelow(physics(), 10, 0), 0.5f + 1.5f, 1e-3f);

  // A child collider follows its parent.
  SceneObject& parent = engine.createObject("Parent");
  SceneObject& child = engine.createObject("Child", &parent);
  child.setLocalPosition({0, 0, 5});
  child.addComponent<SphereCollider>().radius = 1;
  parent.setPosition({-10, 0, 0});
  EXPECT_NEAR(heightBelow(physics(), -10, 5), 1, 1e-2f);
}

TEST_F(Colliders, ShapeFieldsChangedInCodeTakeEffectOnRefreshNextFrameOrWhenMoved) {
  struct Case {
    const char* when;
    std::function<void(BoxCollider&)> apply;
  };
  const Case cases[] = {
      {"refreshShape", [](BoxCollider& b) { b.refreshShape(); }},
      {"next frame", [this](BoxCollider&) { engine.step(Frame); }},
      {"object moves",
       [](BoxCollider& b) {
         // The box is already at the origin, so setting an unchanged position is enough to bring
         // in the edited fields.
         b.sceneObject().setPosition({0, 0, 0});
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.when);
    BoxCollider& b = box("Block", {0, 0, 0}, {2, 2, 2});
    EXPECT_NEAR(heightBelow(physics(), 0, 0), 1, 1e-3f);
    b.size = {2, 6, 2};
    b.center = {0, 1, 0};
    k.apply(b);
    // Half of the height 6 above a centre at y = 1 puts the top at 4, against 1 before the edit.
    EXPECT_NEAR(heightBelow(physics(), 0, 0), 4, 1e-3f);
    engine.destroyNow(b.sceneObject());
  }
}

TEST_F(Colliders, ACapsulesOwnFieldsTakeEffectAtItsNextMove) {
  ground();
  CharacterCapsule& c = capsule("Car", {0, 0, 0});
  settle(c);
  c.radius = 1;
  c.height = 4;
  c.center = {0, 2, 0};
  // move() picks up the edited fields by itself, with no refreshShape() or engine step. The centre
  // rises with the height, so the feet stay at the object's position.
  c.move({0, -0.1f, 0});
  EXPECT_NEAR(c.sceneObject().position().y, c.skinWidth, 0.01f);
  EXPECT_NEAR(heightBelow(physics(), 0, 0), 4 + c.skinWidth, 0.01f);
  // At 0.9 off the axis the ray meets the upper cap, a sphere of radius 1 centred at 4 - 1 = 3,
  // about 0.44 above that centre.
  EXPECT_NEAR(heightBelow(physics(), 0.9f, 0), 3 + c.skinWidth + std::sqrt(1 - 0.81f), 0.01f);
}

TEST_F(Colliders, DeactivatedOrDisabledCollidersStopBeingHitAndReturn) {
  BoxCollider& b = box("Block", {0, 0.5f, 0}, {2, 1, 2});
  SceneObject& parent = engine.createObject("Parent");
  b.sceneObject().setParent(&parent);
  struct Case {
    const char* what;
    std::function<void(bool)> set;
  };
  const Case cases[] = {{"own object", [&](bool on) { b.sceneObject().setActive(on); }},
                        {"parent", [&](bool on) { parent.setActive(on); }},
                        {"component", [&](bool on) { b.setEnabled(on); }}};
  // Each switch has to work at once in both directions, as no engine step runs between the change
  // and the ray.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.set(false);
    EXPECT_EQ(heightBelow(physics(), 0, 0), -1);
    k.set(true);
    EXPECT_NEAR(heightBelow(physics(), 0, 0), 1, 1e-3f);
  }
  engine.destroyNow(b.sceneObject());
  EXPECT_EQ(heightBelow(physics(), 0, 0), -1);
}

TEST_F(Colliders, SpheresAndCapsulesHaveTheirSizes) {
  SceneObject& s = engine.createObject("Ball");
  s.setPosition({0, 1, 0});
  s.addComponent<SphereCollider>().radius = 0.75f;
  SceneObject& p = engine.createObject("Post");
  p.setPosition({5, 0, 0});
  auto& post = p.addComponent<CapsuleCollider>();
  post.height = 4;
  post.radius = 0.5f;
  SceneObject& log = engine.createObject("Log");
  log.setPosition({-5, 0, 0});
  auto& lying = log.addComponent<CapsuleCollider>();
  // Direction 0 lays the capsule along x. Its height of 6 includes the rounded ends and spans x
  // from -8 to -2.
  lying.direction = 0;
  lying.height = 6;
  EXPECT_NEAR(heightBelow(physics(), 0, 0), 1.75f, 1e-2f);
  EXPECT_NEAR(heightBelow(physics(), 5, 0), 2, 1e-2f);
  // The cap is centred at x = -7.5 with radius 0.5, so 0.4 further out its height is sqrt(0.25 -
  // 0.16) = 0.3.
  EXPECT_NEAR(heightBelow(physics(), -7.9f, 0), 0.3f, 1e-2f);  // Near the rounded end.
  EXPECT_NEAR(heightBelow(physics(), -5, 0), 0.5f, 1e-2f);
  EXPECT_EQ(heightBelow(physics(), -8.1f, 0), -1);
}

TEST_F(Colliders, AMeshColliderFollowsTheMeshsVersionAndTakesMeshesFromCode) {
  SceneObject& g = engine.createObject("Track");
  MeshCollider& m = g.addComponent<MeshCollider>();
  EXPECT_EQ(heightBelow(physics(), 0, 0), -1);
  auto mesh = floorMesh(0, 10);
  m.setMesh(mesh);
  EXPECT_NEAR(heightBelow(physics(), 0, 0), 0, 1e-3f);
  // A script rebuilding the mesh bumps its version; the collider follows from the next frame.
  for (math::Vec3& p : mesh->positions) p.y = 2;
  // The positions were edited in place and the mesh pointer is unchanged, so the version is what
  // tells the collider to rebuild.
  ++mesh->version;
  engine.step(Frame);
  EXPECT_NEAR(heightBelow(physics(), 0, 0), 2, 1e-3f);
  m.setMesh(nullptr);
  EXPECT_EQ(heightBelow(physics(), 0, 0), -1);
}

TEST_F(Colliders, AMeshWithBrokenTrianglesCollidesWithNothingAndSaysWhy) {
  auto mesh = floorMesh(0, 10);
  mesh->name = "track1";
  // The floor has vertices 0 to 3, so 7 breaks its second triangle. The whole mesh is dropped, not
  // just that triangle.
  mesh->indices[4] = 7;
  SceneObject& g = engine.createObject("Track");
  testing::internal::CaptureStderr();
  g.addComponent<MeshCollider>().setMesh(mesh);
  EXPECT_EQ(heightBelow(physics(), 0, 0), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(
      err,
      "error: /Track: MeshCollider: field mesh: mesh 'track1': triangle index 7 is past its 4 "
      "vertices; collides with nothing\n");
}

TEST_F(Colliders, SceneFilesDeclareCollidersWithTheirFields) {
  auto mesh = floorMesh(0, 40);
  engine.assets.put<Mesh>("track", mesh);
  const std::string error = loadScene(engine, R"({"objects": [
    {"name": "Road", "tag": "calle", "layer": 12,
     "components": [{"type": "MeshCollider", "fields": {"mesh": "track"}}]},
    {"name": "Wall", "tag": "borde", "position": [5, 0, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [1, 4, 10], "center": [0, 2, 0]}}]},
    {"name": "FallOut", "position": [0, -5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [50, 1, 50], "isTrigger": true}}]},
    {"name": "Ball", "position": [-5, 0, 0],
     "components": [{"type": "SphereCollider", "fields": {"radius": 2, "center": [0, 2, 0]}}]},
    {"name": "Post", "position": [-10, 0, 0],
     "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 3,
                                                           "direction": 1, "center": [0, 1.5, 0]}}]},
    {"name": "Car", "tag": "Vehiculo", "layer": 8, "position": [0, 0.1, -10],
     "components": [{"type": "CharacterCapsule",
                     "fields": {"radius": 1, "height": 3, "center": [0, 1.5, 0], "slopeLimit": 40,
                                "stepOffset": 0.4, "skinWidth": 0.05}}]}
  ]})");
  ASSERT_EQ(error, "");
  Physics& p = physics();
  auto road = p.rayCast({0, 10, 0}, {0, -1, 0}, 50);
  ASSERT_TRUE(road.has_value());
  EXPECT_EQ(road->tag, "calle");
  // Tops add up position, centre and half size: wall 2 + 2 = 4, ball 2 + 2 = 4, post 1.5 + 1.5 =
  // 3, car 0.1 + 1.5 + 1.5 = 3.1.
  EXPECT_NEAR(heightBelow(p, 5, 0), 4, 1e-3f);
  EXPECT_NEAR(heightBelow(p, -5, 0), 4, 1e-2f);
  EXPECT_NEAR(heightBelow(p, -10, 0), 3, 1e-2f);
  EXPECT_NEAR(heightBelow(p, 0, -10), 3.1f, 1e-2f);
  auto* car = engine.find("Car")->getComponent<CharacterCapsule>();
  EXPECT_FLOAT_EQ(car->slopeLimit, 40);
  EXPECT_FLOAT_EQ(car->stepOffset, 0.4f);
  car->move({0, -1, 0});
  EXPECT_TRUE(car->isGrounded());
  EXPECT_NEAR(engine.find("Car")->position().y, 0.05f, 0.01f);
}

TEST_F(Colliders, AMissingMeshAssetFailsTheLoadNamingTheField) {
  const std::string error = loadScene(engine, R"({"objects": [
    {"name": "Road", "components": [{"type": "MeshCollider", "fields": {"mesh": "nowhere"}}]}]})");
  // rfind from position 0 returns 0 only if the text begins with this prefix; the rest of the
  // message is left open.
  EXPECT_EQ(error.rfind("t.json: /Road: field \"MeshCollider.mesh\": ", 0), 0u) << error;
}
