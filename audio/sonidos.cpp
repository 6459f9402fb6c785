#include "audio/sonidos.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"

const bool sonidos::registered_ = registerType<sonidos>("sonidos", [](TypeBuilder<sonidos>& t) {
  using S = sonidos;
  t.field("choque", &S::choque)
      .field("choquefuerte", &S::choquefuerte)
      .field("item", &S::item)
      .field("caida", &S::caida);
  t.staticField("delay", &S::delay)
      .staticField("delayF", &S::delayF)
      .staticField("choqueS", &S::choqueS)
      .staticField("choquefuerteS", &S::choquefuerteS)
      .staticField("itemS", &S::itemS)
      .staticField("yo", &S::yo);
});

namespace {
// Each request sets its lockout to 1, and the lockouts fall by 5 a second.
constexpr float LockoutFallPerSecond = 5;
constexpr float CrashVolume = 0.8f;
constexpr float HardCrashVolume = 0.9f;
constexpr float PickupVolume = 0.9f;
}  // namespace

void sonidos::creationStep() {
  yo = &sceneObject();
  choqueS = choque;
  choquefuerteS = choquefuerte;
  itemS = item;
}

void sonidos::frameStep() {
  // Not clamped: they keep falling while nothing asks for a sound.
  delay -= LockoutFallPerSecond * engine().time.frameTime;
  delayF -= LockoutFallPerSecond * engine().time.frameTime;
}

AudioSource* sonidos::source() {
  return yo ? yo->getComponent<AudioSource>() : nullptr;
}

void sonidos::playchoque() {
  if (delay > 0) return;
  // Asked for before the race's sound service exists: nothing to play on, so nothing happens.
  AudioSource* s = source();
  if (!s) return;
  s->playOneShot(choqueS, CrashVolume);
  delay = 1;
}

void sonidos::playchoquefuerte() {
  if (delayF > 0) return;
  AudioSource* s = source();
  if (!s) return;
  s->playOneShot(choquefuerteS, HardCrashVolume);
  delayF = 1;
}

void sonidos::playitem() {
  AudioSource* s = source();
  if (!s) return;
  // A one-shot keeps the pitch it starts with, so the source goes back to 1 at once.
  s->setPitch(static_cast<float>(s->engine().random.range(1, 5)));
  s->playOneShot(itemS, PickupVolume);
  s->setPitch(1);
}
