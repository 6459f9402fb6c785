// A small race written as a scene file: the scripts' registered names and designer-set fields
// are the ones race content uses.

#include <gtest/gtest.h>

#include "camera/camara.hpp"
#include "camera/camaramovimiento.hpp"
#include "opponents/enemigo.hpp"
#include "opponents/item.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/render/Camera.hpp"
#include "race/Main.hpp"
#include "tests/game_fixture.hpp"
#include "ui/Finish.hpp"
#include "ui/Popup.hpp"
#include "vehicle/carroprincipal.hpp"

namespace {

// The player carries both drivers, with enemigo and the Finish screen written as disabled; the end
// of the race is expected to switch them on. References to other objects are written as paths from
// the root, such as "/Player/Sparks".
constexpr const char* SceneText = R"({"objects": [
  {"name": "_MainGame", "components": [
    {"type": "Main", "fields": {"gametype": "Survival", "Laps": 2, "dificultad": 0.4}}]},
  {"name": "_WayPoints", "children": [
    {"name": "1", "position": [0, 0, 30]}, {"name": "2", "position": [0, 0, 60]}]},
  {"name": "Player", "tag": "Vehiculo", "rotation": [0, 90, 0], "components": [
    {"type": "CharacterCapsule", "fields": {"radius": 0.6}},
    {"type": "carroprincipal", "fields": {"MaxSpeed": 240, "acceleracion": 30,
                                          "chispas": "/Player/Sparks"}},
    {"type": "enemigo", "enabled": false, "fields": {"velocidadMaxima": 200}},
    {"type": "collisionOBB", "fields": {"tamano": [1, 0.5, 2]}}],
   "children": [{"name": "Sparks"}]},
  {"name": "Rig", "components": [{"type": "camara", "fields": {"carrocontenedor": "/Player"}}],
   "children": [{"name": "Camera", "position": [0, 3, -6], "components": [
     {"type": "camaramovimiento"}, {"type": "Camera", "fields": {"fieldOfView": 50}}]}]},
  {"name": "FinishScreen", "components": [{"type": "Finish", "enabled": false}]},
  {"name": "Hud", "components": [{"type": "Popup"}, {"type": "timer",
                                                    "fields": {"tiempoLimite": 90}}]}
]})";

using RaceSceneFile = GameTest;

}  // namespace

// Works in two phases on one scene: a frame after loading, the designer's fields must have reached
// the scripts' static state; then the end of the race is set by hand and one more frame must carry
// out the handover.
TEST_F(RaceSceneFile, SetsUpTheRaceAndHandsTheVehicleOverAtTheEnd) {
  SceneLoader& loader = engine.sceneLoader();
  engine.addScene(loader.instantiate(loader.parseText("Race", SceneText, "scenes/race.json"), 0));
  frames(1);

  EXPECT_EQ(Main::gamemode, GameType::Survival);
  EXPECT_EQ(Main::lapsS, 2);
  // The scene's 0.4 arrives as its complement: 1 - 0.4 = 0.6.
  EXPECT_FLOAT_EQ(Main::dificultadS, 0.6f);
  EXPECT_EQ(item::Turbo, 100);
  SceneObject* player = engine.find("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(carroprincipal::carro, player);
  EXPECT_EQ(carroprincipal::Smaxspeed, 240);
  // Comes from the player's rotation of 90 degrees about y in the scene, not from a field.
  EXPECT_FLOAT_EQ(carroprincipal::fakerotacion, 90);
  // The path in the scene must have been resolved to the very object, hence a comparison of
  // pointers.
  EXPECT_EQ(player->getComponent<carroprincipal>()->chispas, engine.find("Sparks"));
  EXPECT_EQ(camaramovimiento::cam, engine.find("Camera"));
  // Taken from the fieldOfView of the Camera component under the rig.
  EXPECT_EQ(carroprincipal::cfield, 50);
  EXPECT_FALSE(engine.findComponent<Finish>()->enabled());

  // Survival won: the finish screen opens and the vehicle goes to its computer driver.
  Main::terminado = true;
  // Both statics are set before the frame runs, so the frame sees a finished race that is already
  // won.
  Finish::win = true;
  frames(1);
  EXPECT_TRUE(engine.findComponent<Finish>()->enabled());
  EXPECT_TRUE(player->getComponent<enemigo>()->enabled());
  EXPECT_FALSE(player->getComponent<carroprincipal>()->enabled());
}
