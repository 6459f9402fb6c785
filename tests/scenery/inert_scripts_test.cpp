/*
 * Loads a scene whose one object carries three scripts, lets it run for thirty frames and checks
 * that the scripts are attached while the object's position and rotation are unchanged.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneLoader.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "scenery/MainGameCustom.hpp"
#include "scenery/checkpixel.hpp"
#include "scenery/millero.hpp"
#include "tests/game_fixture.hpp"

namespace {
using InertScripts = GameTest;
}  // namespace

TEST_F(InertScripts, MilleroCheckpixelAndMainGameCustomAttachFromContentAndDoNothing) {
  SceneLoader& loader = engine.sceneLoader();
  const char* scene = R"({"objects": [{"name": "Mill", "position": [1, 2, 3],
      "rotation": [0, 40, 0], "components": [
      {"type": "millero"}, {"type": "checkpixel"}, {"type": "MainGameCustom"}]}]})";
  engine.addScene(loader.instantiate(loader.parseText("Mills", scene, "scenes/mills.json"), 1));
  frames(30);
  SceneObject* mill = engine.find("Mill");
  ASSERT_NE(mill, nullptr);
  EXPECT_NE(mill->getComponent<millero>(), nullptr);
  EXPECT_NE(mill->getComponent<checkpixel>(), nullptr);
  EXPECT_NE(mill->getComponent<MainGameCustom>(), nullptr);
  EXPECT_EQ(mill->position(), (math::Vec3{1, 2, 3}));
  // Angles pass through a quaternion, where rounding rules out an exact match, so a small
  // difference is allowed.
  EXPECT_LT(math::angleBetween(mill->rotation(), math::Quat::euler(0, 40, 0)), 1e-3f);
  // An empty field list means that scene content has nothing to set on these types.
  for (const char* name : {"millero", "checkpixel", "MainGameCustom"})
    EXPECT_TRUE(TypeRegistry::instance().find(name)->fields.empty()) << name;
}
