#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context (OpenGL ES 3.0 on phones), sized
// in screen points and drawn in drawable pixels (high-density screens have more pixels than
// points; the GUI works in pixels). F11 switches between a window and the whole screen;
// closing the window ends the frame loop.
//
// runWindowed() is the windowed frame loop: it opens the window, adds the Renderer module and
// the real-device input source to the engine, then steps the engine once per displayed frame.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/math/math.hpp"
#include "platform/render/Renderer.hpp"

class Engine;

struct WindowOptions {
  int width = 1280, height = 720;  // Window size in screen points.
  bool fullscreen = false;         // Start on the whole screen (F11 toggles).
  float fixedDeltaTime = 0;        // > 0: every frame advances this many seconds; 0: real time.
  std::string screenshotFile;      // Set: write frame screenshotFrame as PNG, then return.
  uint64_t screenshotFrame = 1;    // Frame to capture, 1 for the first.
  uint64_t maxFrames = 0;          // > 0: return after this many frames.
  bool vsync = true;               // Wait for the display between frames.
  bool deviceInput = true;         // Install SdlInput and open links with the system (false
                                   // keeps the engine's input source; links are logged).
  bool hidden = false;             // Open without showing the window (benchmarks).
  std::string title = "Racer";     // Window title.
  RendererOptions renderer;        // Passed to the Renderer.
  // Called once when the loop has ended, with runWindowed's result. In a browser page
  // runWindowed returns before the first frame and the loop ends later, so a caller's last
  // steps (printing a report) belong here.
  std::function<void(int status)> onEnd;
  std::function<void(Engine&)> afterEachFrame;  // Called once each frame is shown (may be empty).
};

class Window {
 public:
  // Opens the window and makes its GL context current; SDL's video subsystem must be
  // initialised. Throws std::runtime_error with one line saying what failed.
  explicit Window(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The SDL window.
  SDL_Window* handle() const { return window_; }
  // True when the context is OpenGL ES (phones).
  bool es() const { return es_; }
  // Size of the drawing surface in pixels.
  math::Vec2 drawableSize() const;
  // Switches between the window and the whole screen.
  void toggleFullscreen();
  // True while on the whole screen.
  bool fullscreen() const;
  // Shows the frame just drawn.
  void swap();
  // Takes the window's own events: close requests and F11. Returns false once the window
  // has been asked to close.
  bool handleEvent(const SDL_Event& e);
  // True once the window has been asked to close.
  bool closeRequested() const { return closeRequested_; }
  // Writes the frame drawn so far (before swap) to `path` as PNG; false with `error` set
  // when reading or writing fails.
  bool writeScreenshot(const std::string& path, std::string& error) const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool es_ = false;
  bool closeRequested_ = false;
};

// Runs `engine` in a window until it quits, the window closes, maxFrames have run, or the
// screenshot has been written. Initialises and shuts down SDL itself; call once per engine.
// Real-time frames advance by the measured time, at most 0.1 s. Returns 0, or 1 with an error
// logged when the window, the context or the screenshot fails. In a browser page
// (web_loop.cpp) it returns 0 once the browser drives the frames; `engine` must outlive the
// page, and screenshots are the browser's own.
int runWindowed(Engine& engine, const WindowOptions& options);
// Why no window can open here, in a few words ("no display: neither DISPLAY nor WAYLAND_DISPLAY
// is set"); empty when a display server may be reached or SDL_VIDEODRIVER names a driver.
// Callable before SDL is initialised.
std::string displayProblem();
