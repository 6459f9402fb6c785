#pragma once
// The race camera object, a child of the rig (camara). It keeps its start offset in the rig
// without the sideways part, eases back to its start rotation after every shake, watches the
// flying vehicle during a hard crash and hands its field of view to its first child's camera.
// All of that is the view's: a run nobody watches (headless, without a trace) leaves it out.

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

class SceneObject;

class camaramovimiento : public Script {
 public:
  // The camera object; the driving step and the contact responses shake it and set its field
  // of view, billboards face it.
  static inline SceneObject* cam = nullptr;

  void startUpStep() override;
  void afterFrameStep() override;

 private:
  math::Vec3 posisionreset;
  math::Quat rotacionreset{0, 0, 0, 0};
  math::Vec3 temppos;
};
