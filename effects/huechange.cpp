/*
 * Advances a phase every frame, turns it into a hue and writes the converted colour to a shared
 * material. Saturation and lightness are read anew each frame, so changes to them show at once.
 */
#include "effects/huechange.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/render/Material.hpp"
#include "race/names.hpp"

static const bool registered = registerType<huechange>("huechange", [](TypeBuilder<huechange>& t) {
  t.onlyWatched();
  t.field("huachange", &huechange::huachange).field("velocidad", &huechange::velocidad);
  t.field("hue", &huechange::hue).field("saturacion", &huechange::saturacion);
  t.field("lightness", &huechange::lightness);
});

float huechange::hueAt(float phase) {
  return std::sin(phase) * 0.5f + 0.5f;
}

math::Color huechange::hsvToRgb(math::Color hsv) {
  // Hue times six: the whole part picks one of six sectors, the fraction f blends within it. Hue,
  // saturation and value of 0.5 give sector 3 and the colour (0.25, 0.5, 0.5).
  const float h = hsv.r * 360.0f / 60.0f, s = hsv.g, v = hsv.b;
  const float sector = std::floor(h);
  const float f = h - sector;
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  float r = v, g = t, b = p;
  // Hue 1 gives sector 6, which wraps to 0 like hue 0; adding 6 brings negative remainders back
  // into range.
  switch (((static_cast<int>(sector) % 6) + 6) % 6) {
    case 0:
      r = v, g = t, b = p;
      break;
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = t;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = t, g = p, b = v;
      break;
    default:
      r = v, g = p, b = q;
      break;
  }
  return {std::clamp(r, 0.0f, 1.0f), std::clamp(g, 0.0f, 1.0f), std::clamp(b, 0.0f, 1.0f), hsv.a};
}

void huechange::startUpStep() {
  if (!huachange)
    logWarning(sceneObject().path(),
               "huechange: field huachange names no material; nothing changes colour");
}

void huechange::frameStep() {
  timeee += velocidad * engine().time.frameTime;
  hue = hueAt(timeee);
  colorH = {hue, saturacion, lightness, 1};
  // Without a material the phase and hue still advance.
  if (huachange) huachange->setColor(names::ExtraColor, hsvToRgb(colorH));
}
