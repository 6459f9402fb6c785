#include "platform/ads_sdk/AdsModule.hpp"

#include <set>

#include "platform/core/Assets.hpp"

namespace {

// Draws the ads and hands them the GUI presses; kept across scene loads.
class AdsOverlay : public Component {
 public:
  explicit AdsOverlay(AdsSdk& sdk) : sdk_(sdk) {}

  void guiPass() override {
    Engine& e = engine();
    e.setGuiDepth(AdsModule::GuiDepth);
    GuiEvent& event = e.guiEvent();
    switch (event.kind) {
      case GuiEventKind::MouseDown:
        if (!event.used && sdk_.press(event.position, e.screenSize())) {
          event.used = true;
          // The release that ends this press belongs to the ad too, even if the ad has closed.
          heldPointers_.insert(event.pointer);
        }
        break;
      case GuiEventKind::MouseUp:
        if (heldPointers_.erase(event.pointer) || sdk_.fullScreenAdShowing()) event.used = true;
        break;
      case GuiEventKind::Repaint:
        sdk_.draw(e.overlay(), e.screenSize());
        break;
      case GuiEventKind::Layout:
        break;
    }
  }

 private:
  AdsSdk& sdk_;
  std::set<int> heldPointers_;
};

}  // namespace

AdsModule::AdsModule(Engine& engine)
    : AdsModule(engine, AdsSettings::load(Assets::pathOf("ads.json"))) {}

AdsModule::AdsModule(Engine& engine, AdsSettings settings)
    : engine_(engine), sdk_(engine.time, std::move(settings)) {}

AdsModule::~AdsModule() = default;

AdsSdk& AdsModule::sdkOf(Engine& engine) {
  if (auto* m = engine.module<AdsModule>()) return m->sdk();
  return static_cast<AdsModule&>(engine.addModule(std::make_unique<AdsModule>(engine))).sdk();
}

void AdsModule::beginFrame() {
  // Made once a scene is open, so the helper never conjures an empty scene of its own.
  if (!overlay_ && engine_.activeScene()) {
    SceneObject& o = engine_.createObject("AdsOverlay");
    o.addComponent<AdsOverlay>(sdk_);
    engine_.keepAcrossLoads(o);
    overlay_ = &o;
  }
  sdk_.advance();
}

void AdsModule::beforeGuiPass() {
  // After the per-frame steps: the screens, which leave keys alone while an ad is up, have
  // already seen this frame's keys, so closing the ad here does not also pause or choose.
  const Input& in = engine_.input;
  if (in.keyPressed(Key::Escape) || in.keyPressed(Key::Return))
    if (auto point = fullScreenButtonPoint(sdk_, engine_.screenSize()))
      sdk_.press(*point, engine_.screenSize());
  sdk_.holdPause();
}

void AdsModule::endFrame() {
  sdk_.holdPause();
}

std::optional<math::Vec2> fullScreenButtonPoint(const AdsSdk& sdk, math::Vec2 screenSize) {
  if (!sdk.fullScreenAdShowing()) return std::nullopt;
  const math::Rect r = sdk.fullScreenButtonRect(screenSize);
  return math::Vec2{r.x + r.width / 2, r.y + r.height / 2};
}

void AdsModule::objectDestroyed(SceneObject& object) {
  if (&object == overlay_) overlay_ = nullptr;
}
