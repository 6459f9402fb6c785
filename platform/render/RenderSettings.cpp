/*
 * Registers RenderSettings with its ambient light and fog fields, each under its own name, while
 * static objects are initialised; the values themselves are read by the renderer.
 */
#include "platform/render/RenderSettings.hpp"

#include "platform/core/TypeRegistry.hpp"

namespace {
const bool renderSettingsRegistered =
    registerType<RenderSettings>("RenderSettings", [](TypeBuilder<RenderSettings>& t) {
      t.field("ambientLight", &RenderSettings::ambientLight)
          .field("fog", &RenderSettings::fog)
          .field("fogColor", &RenderSettings::fogColor)
          .field("fogStartDistance", &RenderSettings::fogStartDistance)
          .field("fogEndDistance", &RenderSettings::fogEndDistance);
    });
}  // namespace
