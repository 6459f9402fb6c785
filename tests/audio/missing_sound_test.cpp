// A race whose sound files are missing or broken still loads and runs: each bad file gives one
// warning line naming it, and its sounds are silent.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "audio/musicaplay.hpp"
#include "audio/sonidos.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/log.hpp"
#include "tests/game_fixture.hpp"
#include "tests/platform/content_dir.hpp"
#include "vehicle/carroprincipal.hpp"

TEST(MissingRaceSounds, EachBadFileLogsOneLineAndItsSoundsStaySilent) {
  // Statics such as conteo outlive an engine, so they are reset here and again at the end to keep
  // this test and its neighbours apart.
  TypeRegistry::instance().resetAllStatics();
  ContentDir content;
  // These two files exist but hold no readable sound. The other two named in the scene, hardcrash
  // and fall, are not written at all, so both kinds of failure are covered.
  content.write("sounds/crash.wav", "RIFF....WAVEjunk");
  content.write("sounds/music_loop.ogg", "OggS but not really a stream");
  content.write("build.json", R"({"scenes": [{"name": "Race", "file": "scenes/race.json"}]})");
  content.write("scenes/race.json", R"({"objects": [
    {"name": "RaceSounds", "components": [
      {"type": "AudioSource", "fields": {"playOnAwake": false}},
      {"type": "sonidos", "fields": {"choque": "crash", "choquefuerte": "hardcrash",
        "item": "hardcrash", "caida": "fall"}}]},
    {"name": "RaceMusic", "components": [
      {"type": "AudioSource", "fields": {"clip": "music_loop", "loop": true,
        "playOnAwake": false}},
      {"type": "musicaplay"}]}]})");

  std::vector<std::string> lines;
  // The sink holds a reference to lines, so the previous one has to be put back before lines goes
  // out of scope.
  LogSink previous = setLogSink([&lines](const std::string& l) { lines.push_back(l); });
  {
    // The engine lives only inside this block, so whatever it logs while closing down is still
    // collected and counted.
    Engine engine;
    AudioSystem& audio = AudioSystem::install(engine, AudioMode::Silent);
    engine.sceneLoader().loadBuildList(content.path("build.json"));
    engine.loadScene("Race");
    engine.flushSceneLoads();
    EXPECT_EQ(engine.sceneLoader().lastError, "");
    // Ends the start hold, so the music script has reason to try its broken clip during the steps
    // below.
    carroprincipal::conteo = 0;
    // Thirty steps of 0.05 s make 1.5 s, well beyond the 0.2 s crash lockout, so requests keep
    // coming through and a warning logged per request would show in the counts.
    for (int i = 0; i < 30; ++i) {
      sonidos::playchoque();
      sonidos::playchoquefuerte();
      sonidos::playitem();
      engine.step(0.05f);
    }
    EXPECT_TRUE(audio.playing().empty());
    ASSERT_NE(engine.find("RaceMusic"), nullptr);
    EXPECT_FALSE(engine.find("RaceMusic")->getComponent<AudioSource>()->isPlaying());
  }
  setLogSink(previous);
  TypeRegistry::instance().resetAllStatics();

  auto linesNaming = [&](const std::string& file) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      // The full path with its colon is matched, so a line counts only for the file it names.
      return l.find(content.path(file).string() + ":") != std::string::npos;
    });
  };
  EXPECT_EQ(linesNaming("sounds/crash.wav"), 1);
  EXPECT_EQ(linesNaming("sounds/hardcrash.wav"), 1) << "named twice, reported once";
  EXPECT_EQ(linesNaming("sounds/fall.wav"), 1);
  EXPECT_EQ(linesNaming("sounds/music_loop.ogg"), 1);
  EXPECT_EQ(lines.size(), 4u + 1u) << "the four files and the silent audio system's own line";
  for (const auto& l : lines) EXPECT_EQ(l.find('\n'), std::string::npos);
}
