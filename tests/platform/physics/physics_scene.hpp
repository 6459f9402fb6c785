#pragma once
// Small collision scenes built in code for the physics tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/Physics.hpp"

// Keeps every contact and trigger report its object gets.
class ContactLog : public Script {
 public:
  std::vector<CapsuleContact> hits;
  std::vector<Collider*> triggers;
  void onCapsuleContact(const CapsuleContact& h) override { hits.push_back(h); }
  void onTriggerEntered(Collider& c) override { triggers.push_back(&c); }
  // Reports whose collider is `c`.
  std::vector<CapsuleContact> hitsOn(const Collider* c) const {
    std::vector<CapsuleContact> out;
    for (const CapsuleContact& h : hits)
      if (h.collider == c) out.push_back(h);
    return out;
  }
};

struct PhysicsScene : ::testing::Test {
  static constexpr float Frame = 1.0f / 60;
  Engine engine;

  PhysicsScene() { engine.time.frameTime = Frame; }

  Physics& physics() { return Physics::of(engine); }

  // A box of `size` centred at `centre`.
  BoxCollider& box(const std::string& name, math::Vec3 centre, math::Vec3 size,
                   const std::string& tag = "Untagged", int layer = 0) {
    SceneObject& o = engine.createObject(name);
    o.setPosition(centre);
    o.tag = tag;
    o.layer = layer;
    auto& b = o.addComponent<BoxCollider>();
    b.size = size;
    return b;
  }
  // A 40 x 40 ground box whose top face is at height y.
  BoxCollider& ground(float y = 0, const std::string& tag = "calle") {
    return box("Ground", {0, y - 0.5f, 0}, {40, 1, 40}, tag);
  }
  // A capsule of radius 0.5 and height 2 whose bottom is at the object's position.
  CharacterCapsule& capsule(const std::string& name, math::Vec3 position, int layer = 0) {
    SceneObject& o = engine.createObject(name);
    o.setPosition(position);
    o.tag = "Vehiculo";
    o.layer = layer;
    auto& c = o.addComponent<CharacterCapsule>();
    c.center = {0, 1, 0};
    return c;
  }
  ContactLog& log(Collider& c) { return c.sceneObject().addComponent<ContactLog>(); }

  // Lets a capsule fall until it stands (at most two seconds of frames).
  void settle(CharacterCapsule& c) {
    for (int i = 0; i < 120 && !c.isGrounded(); ++i) c.move({0, -10 * Frame, 0});
    ASSERT_TRUE(c.isGrounded());
  }
};

// A flat square of two triangles at height y, front side up, edge `size`, centred on the origin.
inline std::shared_ptr<Mesh> floorMesh(float y, float size) {
  auto m = std::make_shared<Mesh>();
  m->name = "floor";
  const float h = size / 2;
  m->positions = {{-h, y, -h}, {-h, y, h}, {h, y, h}, {h, y, -h}};
  m->indices = {0, 1, 2, 0, 2, 3};  // Clockwise seen from above.
  return m;
}
