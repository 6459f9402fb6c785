#pragma once
// The start-up steps the two windowed frame loops share: the desktop one (Window.cpp) and the
// browser page's (web_loop.cpp).

#include <memory>

#include "platform/loop/Window.hpp"

class Engine;
class Renderer;

// Starts SDL's video, events and game controllers, with fingers and the mouse read apart (SDL
// must not fake one from the other). False, with the error logged, when the engine already
// has a renderer or SDL cannot start.
bool startWindowSystem(Engine& engine);
// Opens the window; null, with the error logged and SDL shut down, when it cannot.
std::unique_ptr<Window> openWindow(const WindowOptions& options);
// Adds the Renderer for `window`'s context to the engine, and sizes the touch controls for a
// screen of `dpi` pixels per inch (0 or less: not known, the controls keep their default).
Renderer& attachRenderer(Engine& engine, const Window& window, const WindowOptions& options,
                         float dpi);
