/*
 * Checks the static Application calls for opening links, quitting and naming the platform. A link
 * is first checked against the allowed forms and then handed to the installed opener, which here
 * only records it. The opener and the platform override are process-wide state that
 * resetAllStatics clears, so the tests reset it to stay independent of each other.
 */
#include "platform/loop/Application.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"

namespace {
struct ApplicationTest : ::testing::Test {
  std::vector<std::string> opened;
  void SetUp() override {
    Application::setUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  // The opener captures this fixture, so it has to be dropped before the fixture is destroyed.
  void TearDown() override { TypeRegistry::instance().resetAllStatics(); }
};
}  // namespace

TEST_F(ApplicationTest, OnlyWebAndStoreLinksAreOpenedAndRefusalsAreLogged) {
  struct Case {
    const char* url;
    bool opens;
  };
  // The scheme must be lower case and something must follow it; a space or line break anywhere
  // refuses the whole link.
  const Case cases[] = {
      {"https://example.com/games", true},
      {"http://example.com", true},
      {"market://details?id=com.example.racer", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--flag", false},
      {"HTTPS://EXAMPLE.COM", false},
      {"", false},
      {"; rm -rf ~", false},
  };
  std::vector<std::string> logged;
  // The sink refers to the local logged, so the previous one must be put back before the test
  // returns.
  LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
  for (const Case& c : cases) {
    opened.clear();
    logged.clear();
    EXPECT_EQ(Application::openUrl(c.url), c.opens) << c.url;
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
    EXPECT_EQ(logged.size(), c.opens ? 0u : 1u) << c.url;
    if (!c.opens && !logged.empty()) {
      // rfind with position 0 tests for a prefix only.
      EXPECT_EQ(logged[0].rfind("error: application: refused to open \"", 0), 0u) << logged[0];
    }
  }
  setLogSink(previous);
}

TEST_F(ApplicationTest, QuitAsksTheEngineToStop) {
  Engine engine;
  EXPECT_FALSE(engine.quitRequested());
  Application::quit();
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(ApplicationTest, PlatformIsSdlsNameUnlessOverridden) {
  EXPECT_EQ(Application::platform(), std::string(SDL_GetPlatform()));
  Application::setPlatform("Android");
  EXPECT_TRUE(Application::isAndroid());
  TypeRegistry::instance().resetAllStatics();
  EXPECT_EQ(Application::platform(), std::string(SDL_GetPlatform()));
}

TEST(ApplicationLinks, WithoutAnOpenerALinkIsLoggedAndNothingIsOpened) {
  TypeRegistry::instance().resetAllStatics();
  std::vector<std::string> logged;
  LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
  EXPECT_FALSE(Application::openUrl("https://example.com/games"));
  // Restored before the ASSERT, which leaves the function at once when it fails.
  setLogSink(previous);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0],
            "info: application: not opening \"https://example.com/games\" (links open only from "
            "the game's window)");
}
