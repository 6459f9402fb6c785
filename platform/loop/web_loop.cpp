// The windowed frame loop in a browser page. The page may not block, so the browser calls one
// frame at a time: at the display's pace (requestAnimationFrame) in real time, or as fast as it
// can when every frame advances a fixed time (regression and balancing runs, which are not tied
// to the display). SDL sizes the canvas from its size on the page (the page's stylesheet makes
// it fill the screen) times devicePixelRatio, again at every resize or turn of the phone. The
// device-motion sensor stands in for SDL's accelerometer, which browsers do not offer.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>

#include "platform/core/Engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/SdlInput.hpp"
#include "platform/loop/Window.hpp"
#include "platform/loop/window_start.hpp"

namespace {

struct WebLoop {
  WebLoop(Engine& e, const WindowOptions& o) : engine(e), options(o) {}
  Engine& engine;
  WindowOptions options;
  std::unique_ptr<Window> window;
  SdlInput* input = nullptr;
  double lastMs = 0;
  uint64_t frames = 0;
};

// Device motion arrives in m/s^2 in the device's own axes, signed as SDL's sensors are; the
// game wants g in the screen's axes, so the screen's turn is undone as SdlInput does.
EM_BOOL onDeviceMotion(int, const EmscriptenDeviceMotionEvent* e, void* user) {
  if (!(e->supportedFields &
        EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY))
    return EM_FALSE;
  constexpr double G = 9.80665;
  const math::Vec3 device{static_cast<float>(-e->accelerationIncludingGravityX / G),
                          static_cast<float>(-e->accelerationIncludingGravityY / G),
                          static_cast<float>(-e->accelerationIncludingGravityZ / G)};
  EmscriptenOrientationChangeEvent turn{};
  emscripten_get_orientation_status(&turn);
  math::Vec3 screen = device;
  switch ((turn.orientationAngle % 360 + 360) % 360) {
    case 90:  // Turned anticlockwise: the right edge is up.
      screen = {-device.y, device.x, device.z};
      break;
    case 270:  // Turned clockwise: the left edge is up.
      screen = {device.y, -device.x, device.z};
      break;
    case 180:
      screen = {-device.x, -device.y, device.z};
      break;
    default:
      break;
  }
  static_cast<SdlInput*>(user)->setDeviceAcceleration(screen);
  return EM_FALSE;
}

void endLoop(WebLoop& loop, int status) {
  emscripten_cancel_main_loop();
  if (loop.options.fixedDeltaTime > 0) {
    char line[96];
    std::snprintf(line, sizeof line, "ran %llu frames of a fixed %.9g s",
                  static_cast<unsigned long long>(loop.frames), loop.options.fixedDeltaTime);
    logInfo("web", line);
  }
  if (loop.input) {
    emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
    loop.engine.input.setSource(nullptr);
  }
  if (loop.options.onEnd) loop.options.onEnd(status);
}

void frame(void* arg) {
  WebLoop& loop = *static_cast<WebLoop*>(arg);
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!loop.window->handleEvent(e)) loop.engine.quit();
    if (loop.input) loop.input->handleEvent(e);
  }
  if (loop.engine.quitRequested()) {
    endLoop(loop, 0);
    return;
  }

  const double now = emscripten_get_now();
  float dt = loop.options.fixedDeltaTime;
  if (dt <= 0) {
    dt = loop.frames == 0 ? 1.0f / 60.0f : static_cast<float>((now - loop.lastMs) / 1000.0);
    dt = math::clamp(dt, 0.0f, 0.1f);
  }
  loop.lastMs = now;
  const math::Vec2 size = loop.window->drawableSize();
  if (size.x > 0 && size.y > 0) loop.engine.setScreenSize(size);
  loop.engine.step(dt);
  if (++loop.frames == 1) EM_ASM(if (Module.racerFirstFrame) Module.racerFirstFrame());
  // The browser shows what was drawn when this call returns; there is no swap to make.
  if ((loop.options.maxFrames && loop.frames >= loop.options.maxFrames) ||
      loop.engine.quitRequested())
    endLoop(loop, 0);
}

}  // namespace

int runWindowed(Engine& engine, const WindowOptions& options) {
  if (!startWindowSystem(engine)) return 1;
  // The loop outlives this call: the browser keeps calling frame() after it has returned.
  static std::unique_ptr<WebLoop> loop;
  loop = std::make_unique<WebLoop>(engine, options);
  loop->window = openWindow(options);
  if (!loop->window) return 1;
  // A page's pixel is about a phone's density-independent point (1/160 inch), so the
  // screen's density in canvas pixels follows the page's pixel ratio.
  attachRenderer(engine, *loop->window, options,
                 160.0f * static_cast<float>(emscripten_get_device_pixel_ratio()));
  if (options.deviceInput) {
    auto source = std::make_unique<SdlInput>(engine, loop->window->handle());
    loop->input = source.get();
    engine.input.setSource(std::move(source));
    emscripten_set_devicemotion_callback(loop->input, EM_FALSE, onDeviceMotion);
  }
  emscripten_set_main_loop_arg(frame, loop.get(), 0, EM_FALSE);
  if (options.fixedDeltaTime > 0) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  return 0;
}

#endif
