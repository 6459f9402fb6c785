#include "audio/enginesound.hpp"

#include <algorithm>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered =
    registerType<enginesound>("enginesound", [](TypeBuilder<enginesound>& t) {
      t.field("cambiosdevelocidad", &enginesound::cambiosdevelocidad);
    });

namespace {
constexpr float TargetVolume = 0.5f;
constexpr float VolumeEasePerFrame = 0.02f;
}  // namespace

float enginesound::gearRevolutions(const std::vector<float>& gears, float speed) {
  if (gears.empty()) return 1;
  // The gear whose upper end is the first entry above the speed.
  auto upper = std::find_if(gears.begin(), gears.end(), [speed](float g) { return g > speed; });
  // Past the last gear change there is no top to climb to: the engine holds the top of its
  // last gear rather than falling back or running away.
  if (upper == gears.end()) return 2;
  const float lower = upper == gears.begin() ? 0 : *(upper - 1);
  if (!(*upper > lower)) return 1;
  return (speed - lower) / (*upper - lower) + 1;
}

float enginesound::enginePitch(float revs, float freno, float turboboost) {
  return freno * (turboboost / 100 * 0.25f + revs) + 0.65f;
}

void enginesound::startUpStep() {
  if (cambiosdevelocidad.empty())
    logWarning(sceneObject().path() + ": enginesound",
               "field cambiosdevelocidad is empty, so the engine keeps one pitch; list the "
               "speeds at which each gear ends");
  else if (!std::is_sorted(cambiosdevelocidad.begin(), cambiosdevelocidad.end()))
    logWarning(sceneObject().path() + ": enginesound",
               "field cambiosdevelocidad must list its speeds in ascending order");
}

void enginesound::frameStep() {
  AudioSource* source = sceneObject().getComponent<AudioSource>();
  if (!source) return;
  const carroprincipal* car =
      carroprincipal::carro ? carroprincipal::carro->getComponent<carroprincipal>() : nullptr;
  if (!car) return;
  revoluciones = gearRevolutions(cambiosdevelocidad, carroprincipal::Sspeed);
  source->setPitch(enginePitch(revoluciones, car->freno, car->turboboost));
  source->setVolume(source->volume() + (TargetVolume - source->volume()) * VolumeEasePerFrame);
}
