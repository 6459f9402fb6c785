#pragma once
// Scene-wide lighting and fog, kept on one object of the scene. The renderer uses the first
// enabled one on an active object; without any, ambient is RenderSettings' defaults and there
// is no fog.

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

class RenderSettings : public Component {
 public:
  math::Color ambientLight{0.2f, 0.2f, 0.2f, 1};  // Light reaching every surface of lit shaders.
  bool fog = false;                               // Linear distance fog on or off.
  math::Color fogColor{0.5f, 0.5f, 0.5f, 1};      // Colour far surfaces fade to.
  float fogStartDistance = 0;                     // World units from the eye where fog begins.
  float fogEndDistance = 300;                     // World units where surfaces are all fog.
};
