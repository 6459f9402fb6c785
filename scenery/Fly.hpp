#pragma once
// A free-flying inspection camera for developers. After every frame's per-frame steps the
// mouse turns the view ("Mouse X" about y, "Mouse Y" about x, `rotateSpeed` / `div` degrees
// per pixel) and the "Horizontal" and "Vertical" axes (arrows, WASD) move the object along its
// own x and z at `speed` units per second.
// With a Camera on the same object, SwitchKey (F1) switches that camera on and off; the object
// moves only while it is on, and switching on starts from the view of `startFrom` when content
// gives one. Without a Camera the object flies all the time.

#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/input/Input.hpp"
#include "platform/math/math.hpp"

class Camera;
class SceneObject;

class Fly : public Script {
 public:
  float speed = 10;                  // Movement, units per second.
  float rotateSpeed = 10;            // Look sensitivity.
  math::Vec3 rotation{0, 0, 0};      // Accumulated view angles, degrees (z stays 0).
  int32_t div = 2;                   // Divisor of the look sensitivity.
  SceneObject* startFrom = nullptr;  // View taken over when the camera is switched on.

  static constexpr Key SwitchKey = Key::F1;

  void afterFrameStep() override;

 private:
  void switchView(Camera& view);
};
