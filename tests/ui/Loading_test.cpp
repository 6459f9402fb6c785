#include "ui/Loading.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/SceneLoader.hpp"
#include "race/names.hpp"
#include "tests/ui/screen_fixture.hpp"

namespace {

// The loading scene's loader with three race scenes, each a file of its own.
struct Loader : ScreenTest {
  Loading& loading = engine.createObject("Loader").addComponent<Loading>();
  Loader() {
    std::vector<BuildEntry> build;
    for (int i = 0; i < 3; ++i) {
      const std::string name = "Race" + std::to_string(i + 1);
      content.write("scenes/" + name + ".json",
                    R"({"objects": [{"name": ")" + name + R"(Marker"}]})");
      build.push_back(BuildEntry{i, name, "scenes/" + name + ".json", {}});
      loading.Levels.push_back(name);
    }
    engine.sceneLoader().setBuildList(build);
  }
  // Runs frames until the loader's scene has gone (for at most two seconds of real time: the
  // worker reads at background priority); the active scene's name.
  std::string loaded() {
    for (int i = 0; i < 2000 && engine.findByPath("/Loader"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      frames(1);
    }
    return engine.activeScene() ? engine.activeScene()->name : "";
  }
};

}  // namespace

TEST_F(Loader, StartsOnceAboutASecondInAtLowPriorityAndLoadsTheChosenTrack) {
  engine.store().setInt(names::TrackLog, 2);
  frames(1);
  EXPECT_EQ(engine.sceneLoader().priority, LoadPriority::Low);
  frames(58);
  EXPECT_FALSE(engine.sceneLoadUnderWay());
  EXPECT_GT(loading.delay, 0);
  frames(2);
  // The load has started (and may even be in already, taking the loader with it).
  EXPECT_TRUE(engine.sceneLoadUnderWay() || !engine.findByPath("/Loader"));
  EXPECT_EQ(loaded(), "Race2");
  frames(1);
  EXPECT_FALSE(engine.sceneLoadUnderWay()) << "a second load was asked for";
}

TEST_F(Loader, AFrameLongerThanASecondStartsTheLoadInThatFrame) {
  frames(1, 1.5f);
  EXPECT_TRUE(engine.sceneLoadUnderWay() || !engine.findByPath("/Loader"));
  EXPECT_EQ(loaded(), "Race1") << "TrackLog absent: the first track";
}

TEST_F(Loader, ALoaderDroppedWhileItsLoadIsUnderWayLetsTheLoadFinish) {
  frames(1, 1.5f);
  ASSERT_TRUE(engine.sceneLoadUnderWay());
  // Its waiting routine goes with it; the load it asked for must stay whole.
  engine.destroyNow(*engine.findByPath("/Loader"));
  for (int i = 0; i < 2000 && engine.sceneLoadUnderWay(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    frames(1);
  }
  EXPECT_EQ(engine.activeScene()->name, "Race1");
}

TEST_F(Loader, ATrackNumberOutsideTheListLoadsTheFirstTrackWithOneLineNamingTheKey) {
  struct Case {
    const char* what;
    void (*store)(SavedStore&);
  };
  const Case cases[] = {
      {"0", [](SavedStore& s) { s.setInt(names::TrackLog, 0); }},
      {"past the list", [](SavedStore& s) { s.setInt(names::TrackLog, 4); }},
      {"a text", [](SavedStore& s) { s.setString(names::TrackLog, "two"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logged.clear();
    c.store(engine.store());
    Loading& l = engine.findByPath("/Loader")
                     ? loading
                     : engine.createObject("Loader").addComponent<Loading>();
    if (l.Levels.empty()) l.Levels = {"Race1", "Race2", "Race3"};
    frames(1, 1.5f);
    EXPECT_EQ(loaded(), "Race1");
    int lines = 0;
    for (const std::string& line : logged)
      lines += line.find("key \"TrackLog\"") != std::string::npos;
    EXPECT_EQ(lines, 1);
  }
}

TEST_F(Loader, ALevelsEntryThatIsNoSceneOfTheBuildListIsRefusedNamingIt) {
  loading.Levels[1] = "Race9";
  frames(1, 1.5f);
  EXPECT_FALSE(engine.sceneLoadUnderWay());
  EXPECT_NE(engine.sceneLoader().lastError.find("field Levels[1]: unknown scene \"Race9\""),
            std::string::npos)
      << engine.sceneLoader().lastError;
}
