/*
 * Opens an OpenGL window and runs the engine's frame loop in it. runWindowed() starts SDL, opens
 * the window, attaches the renderer and, if asked, the device input; each turn then drains the
 * events, steps the engine and swaps the buffers. Set-up order matters because the renderer needs
 * the window's current context, and teardown goes the other way: renderer and input let go first,
 * then the window closes, then SDL shuts down. Failures are logged and become a null window or
 * exit code 1.
 */
#include "platform/loop/Window.hpp"

#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.hpp"
#include "platform/core/log.hpp"
#include "platform/input/SdlInput.hpp"
#include "platform/input/TouchControls.hpp"
#include "platform/loop/Application.hpp"
#include "platform/loop/window_start.hpp"

// PNG writing lives in this file only; static functions keep stb's symbols to itself.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {
// Phones offer OpenGL ES 3.0, and so do browsers (WebGL 2).
bool esPlatform() {
  const std::string p = SDL_GetPlatform();
  return p == "Android" || p == "iOS" || p == "Emscripten";
}
}  // namespace

Window::Window(const WindowOptions& options) {
  es_ = options.renderer.glsles || esPlatform();
  // The attributes have to be set before the window is created, because SDL reads them when it
  // makes the window and its context.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es_ ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es_ ? 0 : 3);
  if (std::string(SDL_GetPlatform()) == "Mac OS X")
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
  if (!window_) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    // The message is copied first, since destroying the window could replace SDL's current error.
    std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    throw std::runtime_error(std::string("cannot create an OpenGL ") + (es_ ? "ES 3.0" : "3.3") +
                             " context: " + why);
  }
  SDL_GL_MakeCurrent(window_, context_);
  // Needs the context made current above; the result is ten times the major version plus the
  // minor, so 33 means 3.3.
  const int version = epoxy_gl_version();
  if (version < (es_ ? 30 : 33)) {
    // The destructor does not run when a constructor throws, so the context and window are
    // released here by hand.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    throw std::runtime_error("the OpenGL context is version " + std::to_string(version / 10) + "." +
                             std::to_string(version % 10) + "; the game needs " +
                             (es_ ? "ES 3.0" : "3.3"));
  }
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
}

Window::~Window() {
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
}

math::Vec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

bool Window::fullscreen() const {
  // The desktop flag includes the bit of plain SDL_WINDOW_FULLSCREEN, so a non-zero result covers
  // both kinds of full screen.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::toggleFullscreen() {
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Window::swap() {
  SDL_GL_SwapWindow(window_);
}

// closeRequested_ is never cleared here, so after one close request each later call returns false
// too, whatever the event.
bool Window::handleEvent(const SDL_Event& e) {
  if (e.type == SDL_QUIT) closeRequested_ = true;
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
      e.window.windowID == SDL_GetWindowID(window_))
    closeRequested_ = true;
  // Key repeats are skipped, otherwise holding F11 would keep switching the mode back and forth.
  if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11)
    toggleFullscreen();
  return !closeRequested_;
}

// Call this after drawing and before swap(): the back buffer's contents are undefined once it has
// been swapped. It leaves framebuffer 0 bound.
bool Window::writeScreenshot(const std::string& path, std::string& error) const {
  const math::Vec2 size = drawableSize();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  if (w <= 0 || h <= 0) {
    error = "the window has no drawing surface";
    return false;
  }
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows must be tightly packed to fit the buffer; an alignment of 8, for example, would pad a row
  // 3 pixels wide from 12 to 16 bytes.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL reads from the bottom row up; PNG rows go from the top. The picture is opaque.
  std::vector<uint8_t> rows(pixels.size());
  const size_t stride = static_cast<size_t>(w) * 4;
  // With h = 3, output row 0 is copied from source row 2 and output row 2 from source row 0.
  for (int y = 0; y < h; ++y) std::copy_n(&pixels[(h - 1 - y) * stride], stride, &rows[y * stride]);
  for (size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
  if (!stbi_write_png(path.c_str(), w, h, 4, rows.data(), static_cast<int>(stride))) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

std::string displayProblem() {
#if defined(__linux__) && !defined(__ANDROID__)
  // A variable that is set but empty counts as not set.
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  // An explicit video driver is accepted without a display, since it may be one that needs none,
  // such as SDL's dummy driver.
  if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY"))
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
#endif
  return {};
}

bool startWindowSystem(Engine& engine) {
  // The renderer module stays in the engine after a run, so its presence marks an engine whose
  // window has already been closed.
  if (engine.module<Renderer>()) {
    logError("window", "this engine already ran in a window");
    return false;
  }
  // SdlInput itself makes the mouse act as a touch and a finger act as the mouse, so SDL's own
  // synthetic events are turned off; with them, one press would arrive twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    logError("window", std::string("cannot start SDL: ") + SDL_GetError());
    return false;
  }
  return true;
}

std::unique_ptr<Window> openWindow(const WindowOptions& options) {
  try {
    return std::make_unique<Window>(options);
  } catch (const std::runtime_error& e) {
    logError("window", e.what());
    // Undoes startWindowSystem(), so a caller that gets null can return without further clean-up.
    SDL_Quit();
    return nullptr;
  }
}

Renderer& attachRenderer(Engine& engine, const Window& window, const WindowOptions& options,
                         float dpi) {
  // The touch controls' smallest size follows the density of the screen the window opens on.
  if (dpi > 0) TouchControls::install(engine).setScreenDpi(dpi);
  // The window may have chosen ES because of the platform even when the options did not ask for
  // it, so the shader dialect follows the context that was opened.
  RendererOptions rendererOptions = options.renderer;
  rendererOptions.glsles = window.es();
  return static_cast<Renderer&>(
      engine.addModule(std::make_unique<Renderer>(engine, rendererOptions)));
}

#ifndef __EMSCRIPTEN__
int runWindowed(Engine& engine, const WindowOptions& options) {
  if (!startWindowSystem(engine)) return 1;
  // Most desktops have no accelerometer; the input source then uses its mouse stand-in.
  SDL_InitSubSystem(SDL_INIT_SENSOR);
  std::unique_ptr<Window> window = openWindow(options);
  if (!window) return 1;
  float dpi = 0;
  // A failed query leaves dpi at 0, which attachRenderer() takes as unknown and so keeps the kit's
  // density as it is.
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window->handle()), &dpi, nullptr, nullptr) != 0)
    dpi = 0;
  Renderer& renderer = attachRenderer(engine, *window, options, dpi);
  SdlInput* input = nullptr;
  if (options.deviceInput) {
    // Ownership moves to engine.input; the plain pointer is kept to forward events and is used
    // only until the source is replaced after the loop.
    auto source = std::make_unique<SdlInput>(engine, window->handle());
    input = source.get();
    engine.input.setSource(std::move(source));
    // Only a person at the devices opens links; scripted runs just log them.
    Application::setUrlOpener(&Application::openWithSystem);
  }

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  uint64_t frames = 0;
  int result = 0;
  while (true) {
    SDL_Event e;
    // All waiting events are delivered before the step, so the input source can apply them in this
    // same frame.
    while (SDL_PollEvent(&e)) {
      if (!window->handleEvent(e)) engine.quit();
      if (input) input->handleEvent(e);
    }
    // Checked before the step, so a close request does not run one more frame.
    if (engine.quitRequested()) break;

    const auto now = Clock::now();
    float dt = options.fixedDeltaTime;
    if (dt <= 0) {
      // The first frame has no earlier frame to measure from and takes 1/60 s. Later ones are
      // capped, so a two-second stall advances the game by just 0.1 s.
      dt = frames == 0 ? 1.0f / 60.0f : std::chrono::duration<float>(now - last).count();
      dt = math::clamp(dt, 0.0f, 0.1f);
    }
    last = now;
    const math::Vec2 size = window->drawableSize();
    // A window without a drawing area, as when minimised, keeps the last valid screen size.
    if (size.x > 0 && size.y > 0) engine.setScreenSize(size);
    engine.step(dt);
    ++frames;

    // Taken before the swap, while the back buffer still holds this frame. Leaving the loop here
    // also skips the swap and afterEachFrame.
    if (!options.screenshotFile.empty() && frames >= options.screenshotFrame) {
      std::string error;
      if (!window->writeScreenshot(options.screenshotFile, error)) {
        logError("window", "screenshot: " + error);
        result = 1;
      }
      break;
    }
    window->swap();
    if (options.afterEachFrame) options.afterEachFrame(engine);
    // A maxFrames of 0 means no limit.
    if (options.maxFrames && frames >= options.maxFrames) break;
    if (engine.quitRequested()) break;
  }

  // The renderer stays in the engine, but its context goes with the window.
  renderer.contextLost();
  // The input source was given the window's handle, so it is detached while the window still
  // exists. Clearing the opener makes later links log instead of open.
  if (input) {
    engine.input.setSource(nullptr);
    Application::setUrlOpener(nullptr);
  }
  // Closed explicitly because the destructor calls SDL, which must not have been shut down yet;
  // leaving it to the end of the function would be too late.
  window.reset();
  SDL_Quit();
  if (options.onEnd) options.onEnd(result);
  return result;
}
#endif
