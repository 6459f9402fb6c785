// Scene and prefab files: any text is either built into objects or refused with one
// ContentError. Prefab instances are expanded from the real content/prefabs. Only this
// harness's own script type and no game script is registered, so FuzzFields stands in for
// every kind of field a script may have; other type names are refused as unknown.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"

namespace {

enum class Mode { Circuito = 0, Survival = 1, Tiempo = 4 };

class FuzzFields : public Script {
 public:
  int laps = 3;
  float difficulty = 0.65f;
  bool turbo = true;
  std::string label;
  Mode mode = Mode::Circuito;
  math::Vec2 pos;
  math::Vec3 offset;
  math::Color tint;
  math::Quat turn;
  math::Rect area;
  std::vector<float> speeds;
  SceneObject* target = nullptr;
  FuzzFields* other = nullptr;
  std::vector<SceneObject*> points;
};

const bool registered = [] {
  registerEnumNames<Mode>({{"Circuito", 0}, {"Survival", 1}, {"Tiempo", 4}});
  return registerType<FuzzFields>("FuzzFields", [](TypeBuilder<FuzzFields>& t) {
    t.field("laps", &FuzzFields::laps).field("difficulty", &FuzzFields::difficulty);
    t.field("turbo", &FuzzFields::turbo).field("label", &FuzzFields::label);
    t.field("mode", &FuzzFields::mode).field("pos", &FuzzFields::pos);
    t.field("offset", &FuzzFields::offset).field("tint", &FuzzFields::tint);
    t.field("turn", &FuzzFields::turn).field("area", &FuzzFields::area);
    t.field("speeds", &FuzzFields::speeds).field("target", &FuzzFields::target);
    t.field("other", &FuzzFields::other).field("points", &FuzzFields::points);
  });
}();

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("RACER_CONTENT", RACER_SOURCE_DIR "/content", 0);
  // Every refused input would print its line; the fuzzer's own output is what matters here.
  setLogSink([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Engine engine;
  std::string text(reinterpret_cast<const char*>(data), size);
  // A reader answers bad input with a ContentError; anything else escapes, as it would escape
  // to the game's frame loop: a crash.
  try {
    SceneBlueprint blueprint = engine.sceneLoader().parseText("Fuzz", text, "scenes/fuzz.json");
    std::unique_ptr<Scene> scene = engine.sceneLoader().instantiate(blueprint, -1);
  } catch (const ContentError& e) {
    // RACER_FUZZ_SHOW=1 says why each input was refused, to check that a seed gets far.
    if (std::getenv("RACER_FUZZ_SHOW")) std::fprintf(stderr, "refused: %s\n", e.what());
  }
  return 0;
}
