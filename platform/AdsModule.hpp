#pragma once
// Runs the advertising SDK inside the engine. Once per frame, before the per-frame steps, the SDK
// catches up with the engine's unscaled time and delivers its events, so the game's ad handlers
// run on the main thread there, in order. The ads draw and take presses in the GUI pass from a
// helper object kept across scene loads, on top of every other GUI: a full-screen ad takes
// every press, so nothing under it reacts. While a full-screen ad holds the pause, the time
// scale goes back to 0 after every phase of the frame that may have changed it.

#include <memory>

#include "platform/AdsSdk.hpp"
#include "platform/Engine.hpp"

class AdsModule : public EngineModule {
 public:
  // GUI depth of the ads' helper object: below any depth the game uses, so the ads are on top.
  static constexpr int GuiDepth = -1000000;

  // An SDK on `engine`'s time, with settings from content/ads.json and the environment.
  explicit AdsModule(Engine& engine);
  // An SDK on `engine`'s time with `settings` as they are (tests).
  AdsModule(Engine& engine, AdsSettings settings);
  ~AdsModule() override;

  // The ads SDK of `engine`; adds an AdsModule to it on first use.
  static AdsSdk& sdkOf(Engine& engine);
  // This module's SDK.
  AdsSdk& sdk() { return sdk_; }

  void beginFrame() override;
  void afterLateUpdate() override;
  void endFrame() override;
  void objectDestroyed(GameObject& object) override;

 private:
  Engine& engine_;
  AdsSdk sdk_;
  GameObject* overlay_ = nullptr;  // The helper object that draws and takes presses.
};
