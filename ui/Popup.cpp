#include "ui/Popup.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/gui/Gui.hpp"

static const bool registered = registerType<Popup>("Popup", [](TypeBuilder<Popup>& t) {
  t.field("Skin", &Popup::Skin).field("showing", &Popup::showing);
  t.staticField("fadein", &Popup::fadein)
      .staticField("fadeout", &Popup::fadeout)
      .staticField("wait", &Popup::wait)
      .staticField("fadeinT", &Popup::fadeinT)
      .staticField("fadeoutT", &Popup::fadeoutT)
      .staticField("mensaje", &Popup::mensaje)
      .staticField("rect", &Popup::rect)
      .staticField("alpha", &Popup::alpha)
      .staticField("show", &Popup::show)
      .staticField("imagen", &Popup::imagen);
});

namespace {

// Share of a phase still to run. A zero-length phase counts as already over, so a caller that
// passes no fade time gets the message at rest instead of a division by zero.
float remaining(float left, float whole) {
  return whole > 0 ? left / whole : 0.0f;
}

}  // namespace

void Popup::ShowPopup(const std::string& _mensaje, float wait_time, float fade_in, float fade_out) {
  ShowPopup(_mensaje, nullptr, wait_time, fade_in, fade_out);
}

void Popup::ShowPopup(const std::string& _mensaje, std::shared_ptr<Texture> icono, float wait_time,
                      float fade_in, float fade_out) {
  fadein = fadeinT = fade_in;
  fadeout = fadeoutT = fade_out;
  wait = wait_time;
  mensaje = _mensaje;
  rect.x = -200;
  imagen = std::move(icono);
  show = true;
}

void Popup::ShowPopup(const std::string& _mensaje, int position_y, std::shared_ptr<Texture> icono,
                      float wait_time, float fade_in, float fade_out) {
  fadein = fadeinT = fade_in;
  fadeout = fadeoutT = fade_out;
  wait = wait_time;
  mensaje = _mensaje;
  rect.x = -200;
  rect.y = static_cast<float>(position_y);
  imagen = std::move(icono);
  show = true;
}

void Popup::startUpStep() {
  showing = false;
}

void Popup::frameStep() {
  animate(engine().time.frameTime);
}

void Popup::animate(float dt) {
  if (!show) return;
  // x chases a target that slides from -200 to 0 with a quarter of the gap per frame; the hold
  // keeps the last fade-in step's target and opacity, overshoot included.
  auto slideIn = [] {
    float left = remaining(fadein, fadeinT);
    rect.x = rect.x + (-200 * left - rect.x) * 0.25f;
    alpha = 0.8f * (1 - left);
  };
  if (fadein > 0) {
    showing = true;
    fadein -= dt;
    slideIn();
  } else if (wait > 0) {
    showing = true;  // Already so after a fade-in; needed when the fade-in time was zero.
    slideIn();
    wait -= dt;
  } else if (fadeout > 0) {
    fadeout -= dt;
    float left = remaining(fadeout, fadeoutT);
    rect.x = -200 * (1 - left);
    alpha = 0.8f * left;
  } else {
    showing = false;
    show = false;
  }
}

void Popup::guiPass() {
  if (!showing) return;
  Gui::setSkin(Skin);
  Gui::setColor({1, 1, 1, alpha});
  Gui::label(rect, mensaje);
  float padding = 8;
  if (imagen) {
    Gui::drawTexture({rect.x + 7, rect.y + 7, 40, 40}, imagen);
    padding = 65;
  }
  // Set after the label is drawn, so each label uses what the previous pass left.
  Gui::skin().label.padding.left = padding;
}
