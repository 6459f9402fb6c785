#include "platform/core/Component.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/SceneObject.hpp"

Component::~Component() = default;

Engine& Component::engine() const {
  return sceneObject_->engine();
}

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  engine().componentEnabledChanged(*this);
}

void Component::startRoutine(Routine r) {
  if (r.done() || destroyed_) return;
  // A routine runs at once up to its first wait, as a direct call would.
  r.resume();
  if (r.done()) return;
  routines_.push_back(std::move(r));
  Engine& e = engine();
  ++e.routinesStarted_;
  e.routinesHeld_ = true;
}

void Component::stopAllRoutines() {
  // A routine may stop its own component's routines; its frame must outlive that call.
  if (resuming_)
    stopRequested_ = true;
  else
    routines_.clear();
}
