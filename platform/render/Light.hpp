#pragma once
// A directional light: parallel rays travelling along its object's forward axis. The lit
// shaders use the first enabled light on an active object; the rest add nothing.

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

class Light : public Component {
 public:
  math::Color color = math::Color::white();  // Light colour (alpha unused).
  float intensity = 1;                       // Brightness factor, >= 0.

  // Direction the light travels, world space, unit length.
  math::Vec3 direction() const;
};
