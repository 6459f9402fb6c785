#include "race/cuenta.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/render/MeshRenderer.hpp"

static const bool registered = registerType<cuenta>(
    "cuenta", [](TypeBuilder<cuenta>& t) { t.field("sonido", &cuenta::sonido); });

namespace {

// Vertical main-texture offset of picture k, measured from the bottom of the stacked texture.
constexpr float PictureOffset[4] = {0, 0.75f, 0.5f, 0.25f};

}  // namespace

void cuenta::startUpStep() {
  pictures = sceneObject().getComponent<MeshRenderer>();
  if (!pictures)
    logWarning(sceneObject().path(),
               "cuenta: the countdown object has no MeshRenderer; its pictures are not shown");
  if (!sonido)
    logWarning(sceneObject().path(), "cuenta: field sonido names no AudioSource; no beeps");
}

void cuenta::frameStep() {
  conteo += engine().time.frameTime;
  const float t = conteo;
  if (t >= 4) {
    engine().destroy(sceneObject());
  } else {
    const int k = std::clamp(static_cast<int>(std::floor(t)), 0, 3);
    const float u = t - static_cast<float>(k);
    posicionz = std::min(u * 30, 10.0f);
    if (pictures) {
      Material& m = pictures->material();
      m.setMainTextureOffset({0, PictureOffset[k]});
      // Transparent at both ends of the second, opaque in its middle.
      m.setColor({0, 0, 0, 1 - 2 * std::fabs(u - 0.5f)});
    }
    // One beep per picture, as it comes to rest; a picture whose beep was missed leaves every
    // later one silent too.
    if (posicionz == 10 && sonidocount == k) {
      if (sonido) sonido->playOneShot(sonido->clip());
      ++sonidocount;
    }
  }
  sceneObject().setLocalPosition({0, 0, posicionz});
}
