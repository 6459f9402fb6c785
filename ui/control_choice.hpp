#pragma once
// The way out of both menu sets into a race: the control choice, "instruccionesControles",
// which then loads the race chosen last ("TrackLog") with the vehicle chosen last ("Car").

#include <string_view>

class Engine;

// Asks for "instruccionesControles" to replace every open scene at the end of this frame,
// unless a scene load is already under way (one is enough). When the build list lacks it, logs
// one line naming `where` and returns false.
bool loadControlChoice(Engine& engine, std::string_view where);
