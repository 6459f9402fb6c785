/*
 * Loads small race scenes whose TrackBuilder component reads a track written to a test content
 * folder, then looks at what the scene produced. A good scene must log nothing and leave its
 * pickups, fall-out volumes and built parts findable in the engine. A bad vehicle list or track
 * description must reject the whole scene with one log line and set the loader's lastError. A test
 * that changes the track rewrites the file before loading, since it is read during the load.
 */
#include "scenery/TrackBuilder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opponents/item.hpp"
#include "opponents/trigercaida.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/log.hpp"
#include "tests/game_fixture.hpp"
#include "tests/platform/content_dir.hpp"

namespace {

constexpr const char* Oval = R"({"name": "Oval", "width": 16, "waypointSpacing": 32,
  "points": [{"x": 0, "z": -60}, {"x": 120, "z": -60}, {"x": 180, "z": 0},
             {"x": 120, "z": 60}, {"x": 0, "z": 60}, {"x": -60, "z": 0}],
  "pickups": [{"at": 0.3}, {"at": 0.6, "offset": 3, "kind": "Vida"}],
  "gaps": [{"at": 0.4, "length": 40, "side": "right"}],
  "triggers": [{"at": 0.4, "length": 40, "kind": "fallout"}]})";

// The oval's race scene with one opponent whose components are `rival`.
std::string raceWith(const std::string& rival) {
  // `rival` is pasted in as the contents of the components array, so it has to be JSON objects
  // separated by commas. The grid refers to the vehicle by its path.
  return R"({"objects": [
    {"name": "Track", "components": [{"type": "TrackBuilder", "fields": {
      "track": "oval", "grid": ["/Rival"]}}]},
    {"name": "Rival", "tag": "Vehiculo", "components": [)" +
         rival + R"(]}]})";
}

struct BuiltTrack : GameTest {
  ContentDir content;
  std::vector<std::string> lines;
  // Declared after `lines`, so the vector exists before the sink can write to it; the destructor
  // puts the old sink back before the vector goes.
  LogSink previous = setLogSink([this](const std::string& l) { lines.push_back(l); });

  BuiltTrack() {
    content.write("tracks/oval.json", Oval);
    // The track's default materials and meshes, which a race cannot do without.
    for (const char* folder : {"materials", "meshes", "textures"}) content.copyFromGame(folder);
  }
  ~BuiltTrack() override { setLogSink(previous); }
  void load(const std::string& scene) {
    SceneLoader& loader = engine.sceneLoader();
    // The text is parsed, turned into objects and then handed to the engine. The first argument is
    // the scene name that rejection messages quote.
    engine.addScene(loader.instantiate(loader.parseText("Oval", scene, "scenes/oval.json"), 1));
  }
};

}  // namespace

TEST_F(BuiltTrack, PutsThePickupsAndTheFallOutVolumesOnTheTrack) {
  load(raceWith(R"({"type": "collisionOBB"})"));
  // The message is evaluated just on failure, so front() is not called on an empty vector.
  EXPECT_TRUE(lines.empty()) << lines.front();
  std::vector<item*> pickups = engine.findComponents<item>();
  ASSERT_EQ(pickups.size(), 2u);
  // The first pickup gives no kind and comes out as Turbo.
  EXPECT_EQ(pickups[0]->tipo, itemType::Turbo);
  EXPECT_EQ(pickups[1]->tipo, itemType::Vida);
  EXPECT_FALSE(engine.findComponents<trigercaida>().empty());
  EXPECT_NE(engine.find("GuardRails"), nullptr);
  EXPECT_TRUE(engine.sceneLoader().lastError.empty());
}

TEST_F(BuiltTrack, AVehicleWithoutAContactBoxRejectsTheSceneWithOneLine) {
  load(raceWith(R"({"type": "enemigo"})"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("scene \"Oval\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("/Track"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("field grid[0]: vehicle /Rival has no collisionOBB"), std::string::npos)
      << lines[0];
  EXPECT_FALSE(engine.sceneLoader().lastError.empty());
  EXPECT_EQ(engine.find("Rival"), nullptr);  // Nothing of the scene runs.
}

TEST_F(BuiltTrack, ABadTrackDescriptionRejectsTheSceneWithOneLineNamingTheField) {
  // Offset 12 is past the road's edge, which lies 8 from the centre of a road 16 wide. The 10
  // given to replace is the length of the text searched for and must change with it.
  content.write("tracks/oval.json",
                std::string(Oval).replace(std::string(Oval).find(R"("at": 0.3})"), 10,
                                          R"("at": 0.3, "offset": 12})"));
  load(raceWith(R"({"type": "collisionOBB"})"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(
      lines[0].find("scene \"Oval\": rejected: tracks/oval.json: field \"pickups[0].offset\": "
                    "lies off the road"),
      std::string::npos)
      << lines[0];
  EXPECT_FALSE(engine.sceneLoader().lastError.empty());
}

TEST_F(BuiltTrack, MoreVehiclesThanTheGridHoldsRejectTheSceneWithOneLine) {
  // One row holds two vehicles; the race has three.
  content.write("tracks/oval.json", std::string(Oval).insert(1, R"("grid": {"rows": 1}, )"));
  load(R"({"objects": [
    {"name": "Track", "components": [{"type": "TrackBuilder", "fields": {
      "track": "oval", "grid": ["/A", "/B", "/C"]}}]},
    {"name": "A", "components": [{"type": "collisionOBB"}]},
    {"name": "B", "components": [{"type": "collisionOBB"}]},
    {"name": "C", "components": [{"type": "collisionOBB"}]}]})");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("scene \"Oval\": rejected: tracks/oval.json: field \"grid.rows\": 2 "
                          "grid slots for 3 vehicles"),
            std::string::npos)
      << lines[0];
  EXPECT_FALSE(engine.sceneLoader().lastError.empty());
}

TEST_F(BuiltTrack, LampsAndBuildingsAreBuiltOnlyWhereTheTrackAsksForThem) {
  // Position 1 is just after the opening brace, so the inserted member needs a trailing comma.
  content.write("tracks/oval.json",
                std::string(Oval).insert(1, R"("scenery": {"lamps": 30, "buildings": 12}, )"));
  load(raceWith(R"({"type": "collisionOBB"})"));
  EXPECT_TRUE(lines.empty()) << lines.front();
  for (const char* part : {"LampPosts", "LampHeads", "Buildings", "Roofs"})
    EXPECT_NE(engine.find(part), nullptr) << part;
}

TEST_F(BuiltTrack, ATrackWithoutLampsOrBuildingsGetsNone) {
  load(raceWith(R"({"type": "collisionOBB"})"));
  for (const char* part : {"LampPosts", "LampHeads", "Buildings", "Roofs"})
    EXPECT_EQ(engine.find(part), nullptr) << part;
}
