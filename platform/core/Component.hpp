#pragma once
// Base of everything attached to a scene object: game scripts, colliders, cameras, renderers.
// The engine calls the steps below at fixed points of every frame:
//   creationStep()    once, when the component is created on an active object (or when its
//                     object first becomes active);
//   startUpStep()     once, before the first per-frame step, only while enabled and active in
//                     the tree;
//   frameStep()       the per-frame step;
//   (deferred routines resume here)
//   afterFrameStep()  the after-frame step;
//   guiPass()         the GUI pass, once per GUI event of the frame (see Gui::event()).
// A disabled component or one whose object is inactive in the tree gets none of the steps.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Routine.hpp"
#include "platform/core/SceneObject.hpp"
#include "platform/math/math.hpp"

class Engine;
class Collider;
struct TypeInfo;

// A contact that a character capsule reports while it moves.
struct CapsuleContact {
  SceneObject* sceneObject = nullptr;  // The touched object.
  Collider* collider = nullptr;        // The touched collider.
  std::string tag;                     // The touched object's tag.
  math::Vec3 point;                    // Contact point, world space.
  math::Vec3 normal;         // Contact normal, pointing from the touched surface to the capsule.
  math::Vec3 moveDirection;  // Normalised direction of the part of the move that touched it.
  float moveLength = 0;      // Length of that part of the move.
  bool isCharacterCapsule = false;  // The touched object carries a character capsule.
};

class Component {
 public:
  virtual ~Component();

  // The object this component is attached to.
  SceneObject& sceneObject() const { return *sceneObject_; }
  // The engine that runs this component.
  Engine& engine() const;

  // The component's own enabled flag.
  bool enabled() const { return enabled_; }
  // Enables or disables the component; a first enable on an active object leads to startUpStep().
  void setEnabled(bool e);
  // Enabled and its object active in the tree. Inline: the frame's step loops ask it of every
  // stepping component.
  bool activeAndEnabled() const { return enabled_ && !destroyed_ && sceneObject_->activeInTree(); }

  // ---- Steps (override in scripts) ----
  virtual void creationStep() {}
  virtual void startUpStep() {}
  // The engine's own versions do nothing and mark the step as left out, so later frames skip
  // it for this component (overrides never call them).
  virtual void frameStep() { leftOut_ |= NoFrameStep; }
  virtual void afterFrameStep() { leftOut_ |= NoAfterFrameStep; }
  virtual void guiPass() { leftOut_ |= NoGuiPass; }
  // Called when the component becomes enabled and active, and when it stops being so.
  virtual void onEnabled() {}
  virtual void onDisabled() {}
  // Called once before the component is destroyed.
  virtual void beforeDestroy() {}
  // A character capsule on this object touched something during Capsule::move.
  virtual void onCapsuleContact(const CapsuleContact&) {}
  // A collider entered a trigger volume on this object.
  virtual void onTriggerEntered(Collider&) {}

  // Start order of this class: lower values start first within a frame (default 0).
  virtual int startOrder() const { return 0; }

  // ---- Deferred routines ----
  // Runs `r` at once up to its first wait; the engine resumes it once per frame after the
  // per-frame steps. It ends with its last statement, with stopAllRoutines, or when this
  // component's object is deactivated or destroyed.
  void startRoutine(Routine r);
  // Ends every routine this component started.
  void stopAllRoutines();
  // Number of routines still running.
  size_t routineCount() const { return routines_.size(); }

  // Registered type of this component (null for unregistered helper components).
  const TypeInfo* typeInfo() const { return typeInfo_; }

 private:
  friend class Engine;
  friend class SceneObject;
  friend class SceneLoader;
  SceneObject* sceneObject_ = nullptr;
  const TypeInfo* typeInfo_ = nullptr;
  std::vector<Routine> routines_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledNotified_ = false;  // onEnabled was the last of onEnabled/onDisabled to be called.
  bool destroyed_ = false;
  bool resuming_ = false;       // The engine is resuming this component's routines.
  bool stopRequested_ = false;  // stopAllRoutines was called from inside one of them.
  int guiDepth_ = 0;
  enum : uint8_t { NoFrameStep = 1, NoAfterFrameStep = 2, NoGuiPass = 4 };
  uint8_t leftOut_ = 0;  // Steps this component's class does not have (see frameStep).
};

// Game scripts derive from Script; it adds nothing but states the intent.
class Script : public Component {};
