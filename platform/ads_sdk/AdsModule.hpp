#pragma once
// Runs the advertising SDK inside the engine. Once per frame, before the per-frame steps, the SDK
// catches up with the engine's unscaled time and delivers its events, so the game's ad handlers
// run on the main thread there, in order. The ads draw and take presses in the GUI pass from a
// helper object kept across scene loads, on top of every other GUI: a full-screen ad takes
// every press, so nothing under it reacts. While a full-screen ad holds the pause, the time
// scale goes back to 0 after every phase of the frame that may have changed it.

#include <memory>
#include <optional>

#include "platform/ads_sdk/AdsSdk.hpp"
#include "platform/core/Engine.hpp"

class AdsModule : public EngineModule {
 public:
  // GUI depth of the ads' helper object: below any depth the game uses, so the ads are on top.
  static constexpr int GuiDepth = -1000000;

  // An SDK on `engine`'s time, with settings from content/ads.json and the environment.
  explicit AdsModule(Engine& engine);
  // An SDK on `engine`'s time with `settings` as they are (tests).
  AdsModule(Engine& engine, AdsSettings settings);
  // Ends the SDK (its worker thread) with the engine.
  ~AdsModule() override;

  // The ads SDK of `engine`; adds an AdsModule to it on first use.
  static AdsSdk& sdkOf(Engine& engine);
  // This module's SDK.
  AdsSdk& sdk() { return sdk_; }

  // Makes the helper object once a scene is open, then runs AdsSdk::advance.
  void beginFrame() override;
  // Escape or Return (a gamepad's A) pressed this frame presses a full-screen ad's button, as a
  // click on it would; then holds the ad's pause against time scales set by this frame's steps.
  void beforeGuiPass() override;
  // The same after the GUI pass, so the next frame's game time stays frozen.
  void endFrame() override;
  // Forgets the helper object when something destroys it; the next frame makes a new one.
  void objectDestroyed(SceneObject& object) override;

 private:
  Engine& engine_;
  AdsSdk sdk_;
  SceneObject* overlay_ = nullptr;  // The helper object that draws and takes presses.
};

// The point a key press on a full-screen ad stands for: the middle of its button, or nullopt
// when no full-screen ad is up.
std::optional<math::Vec2> fullScreenButtonPoint(const AdsSdk& sdk, math::Vec2 screenSize);
