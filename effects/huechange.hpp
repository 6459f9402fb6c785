#pragma once
// A paint whose colour swings through the hues: the hue follows sin(phase) × 0.5 + 0.5, the
// phase growing by `velocidad` radians per second, so with the default speed the hue is back
// where it started after π seconds and a whole swing takes 2π seconds. The colour goes to the
// "_color" property of the shared material `huachange`, so everything painted with it changes.
//
// Content: `huachange` names a material whose shader has "_color" (lit or unlit).

#include <memory>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

class Material;

class huechange : public Script {
 public:
  std::shared_ptr<Material> huachange;  // The material to tint.
  float velocidad = 1;                  // Phase speed, radians per second.
  float hue = 0.5f;                     // Current hue, 0..1 (set every frame).
  float saturacion = 0.5f;              // Saturation, 0..1.
  float lightness = 0.5f;               // Brightness (value), 0..1.

  // The hue at a phase of `phase` radians.
  static float hueAt(float phase);
  // Red-green-blue of a hue-saturation-value colour (hue in turns, all in r, g, b of `hsv`);
  // each channel kept within 0..1, alpha kept.
  static math::Color hsvToRgb(math::Color hsv);

  void startUpStep() override;
  void frameStep() override;

  // The phase reached, radians.
  float phase() const { return timeee; }

 private:
  math::Color colorH{0, 0, 0, 1};  // Last colour, as hue, saturation, value, alpha.
  float timeee = 0;
};
