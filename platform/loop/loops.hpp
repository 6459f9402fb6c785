#pragma once
// The program around the engine: what runs it frame after frame and what the game may ask of
// it. Offers
//   - runWindowed() (Window.hpp): the windowed frame loop, with the window, the renderer and
//     the real input devices;
//   - runHeadless() (headless_loop.hpp): the headless frame loop at a fixed frame time, for
//     tests, benchmarks and balancing runs;
//   - Application (Application.hpp): quitting, opening links, the platform's name.
// No game code, and no drawing of its own: the renderer module draws at the end of each frame.

#include "platform/loop/Application.hpp"
#include "platform/loop/Window.hpp"
#include "platform/loop/headless_loop.hpp"
