#pragma once
// The two ways out of a race that the pause and finish screens offer: back to the main menu,
// or the same race again from its start. Both replace every open scene (the advertising
// controller stays, being kept across loads). A load that cannot be made (a build list without
// the main menu, a race built outside the build list) is logged and the race goes on.

#include <string_view>

class Engine;

// Loads the scene "Main Menu" at the end of this frame.
void loadMainMenu(Engine& engine, std::string_view where);
// Loads the open race scene again, by its build index, at the end of this frame.
void reloadRace(Engine& engine, std::string_view where);
