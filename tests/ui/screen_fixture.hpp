#pragma once
// What the pause and finish screen tests share: a race scene "Race" (build index 1) open from
// a build list that also holds "Main Menu", the advertising stand-in with loads that always
// succeed after 0.5 s and the single controller on it, button pictures, one-frame key taps and
// pointer presses, and the lines the screens log.

#include <memory>
#include <string>
#include <vector>

#include "ads/AdsController.hpp"
#include "platform/ads_sdk/AdsModule.hpp"
#include "platform/ads_sdk/AdsSdk.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/log.hpp"
#include "platform/render/Texture.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/names.hpp"
#include "tests/game_fixture.hpp"
#include "tests/platform/content_dir.hpp"
#include "ui/picture_buttons.hpp"

struct ScreenTest : GameTest {
  static constexpr int LoadFrames = 40;  // A little more than the 0.5 s loads at 60 frames/s.

  ContentDir content;
  AdsSdk* sdk = nullptr;
  AdsController* ads = nullptr;
  std::vector<std::string> logged;
  LogSink previousSink;

  ScreenTest() {
    previousSink = setLogSink([this](const std::string& line) { logged.push_back(line); });
    engine.setScreenSize({1280, 720});
    content.write("scenes/start.json", R"({"objects": []})");
    content.write("scenes/race.json", R"({"objects": [{"name": "Grandstand"}]})");
    content.write("scenes/menu.json", R"({"objects": [{"name": "MenuBackdrop"}]})");
    engine.sceneLoader().setBuildList({BuildEntry{0, "Start", "scenes/start.json", {}},
                                       BuildEntry{1, "Race", "scenes/race.json", {}},
                                       BuildEntry{2, names::MainMenu, "scenes/menu.json", {}}});
    engine.loadScene("Race");
    engine.flushSceneLoads();
  }
  ~ScreenTest() override { setLogSink(previousSink); }

  // The advertising stand-in and the controller, kept across loads as in the game.
  void addAds() {
    content.write("ads_settings.json",
                  R"({"appId": "app", "BannerId": "banner", "InterstitialId": "interstitial",
                      "RewardedVideoId": "video"})");
    AdsSettings settings;
    settings.loadSeconds = 0.5;
    settings.failRate = 0;
    sdk = &static_cast<AdsModule&>(engine.addModule(std::make_unique<AdsModule>(engine, settings)))
               .sdk();
    ads = &engine.createObject("Ads").addComponent<AdsController>();
  }
  void noAds() { engine.store().setInt(names::NoAds, 1); }
  // Closes the full-screen ad with its close button.
  void closeAd() {
    math::Rect b = sdk->fullScreenButtonRect(engine.screenSize());
    sdk->press({b.x + b.width / 2, b.y + b.height / 2}, engine.screenSize());
  }

  // A normal and a pressed picture, told apart by colour.
  static PictureList pictures() {
    return {Texture::solid(2, 2, {0.2f, 0.6f, 0.2f, 1}),
            Texture::solid(2, 2, {0.1f, 0.3f, 0.1f, 1})};
  }

  // Holds `key` for exactly the next frame and runs it (after a frame that lets go of it, when
  // the last tap held it, so that every tap is a fresh press).
  void tap(Key key) {
    if (engine.input.keyHeld(key)) {
      engine.input.setSource(std::make_unique<ScriptedInput>(std::vector<ScriptedInput::Span>{}));
      frames(1);
    }
    engine.input.setSource(std::make_unique<ScriptedInput>(std::vector<ScriptedInput::Span>{
        {engine.time.frameCount, engine.time.frameCount, {key}, std::nullopt}}));
    frames(1);
  }
  // A tap or click in the middle of `r`, pressed and released in the next frame.
  void press(math::Rect r) {
    math::Vec2 p{r.x + r.width / 2, r.y + r.height / 2};
    engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseDown, p, 0, false});
    engine.queueGuiEvent(GuiEvent{GuiEventKind::MouseUp, p, 0, false});
    frames(1);
  }
  // Where `t` was drawn in the last frame; an empty rectangle when it was not.
  math::Rect drawn(const std::shared_ptr<Texture>& t) {
    for (const Quad2D& q : engine.overlay().quads())
      if (t && q.texture == t) return q.rect;
    return {};
  }
  bool loggedLine(const std::string& part) const {
    for (const std::string& l : logged)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::string openScene() { return engine.activeScene() ? engine.activeScene()->name : ""; }
};
