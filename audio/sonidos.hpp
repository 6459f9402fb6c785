#pragma once
// The race's sound service: one object of the race scene carries it, and any script asks it
// for the crash, hard-crash and pickup sounds through its class-wide operations, without
// holding a reference. Crash and hard-crash sounds each have a short lockout, so a run of
// contacts in quick succession starts one sound and not a pile of them; pickups always sound,
// each at a random one of four pitches.

#include <memory>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"

class AudioSource;

class sonidos : public Script {
 public:
  // ---- Content: the clips ----
  std::shared_ptr<AudioClip> choque;        // Crash.
  std::shared_ptr<AudioClip> choquefuerte;  // Hard crash.
  std::shared_ptr<AudioClip> item;          // Pickup.
  std::shared_ptr<AudioClip> caida;         // Fall; carried by the content, never played.

  // Crash sound of a glancing hit: plays at most once every 0.2 s of game time.
  static void playchoque();
  // Hard-crash sound: plays at most once every 0.2 s of game time.
  static void playchoquefuerte();
  // Pickup sound at a random pitch of 1, 2, 3 or 4; no lockout.
  static void playitem();

  void creationStep() override;
  void frameStep() override;

 private:
  static const bool registered_;
  // The sound source of `yo`, or null while no sound service is set up.
  static AudioSource* source();

  static inline float delay = 0;   // Crash lockout: a request plays only at 0 or below.
  static inline float delayF = 0;  // Hard-crash lockout.
  static inline std::shared_ptr<AudioClip> choqueS;
  static inline std::shared_ptr<AudioClip> choquefuerteS;
  static inline std::shared_ptr<AudioClip> itemS;
  static inline SceneObject* yo = nullptr;  // The object whose source plays these sounds.
};
