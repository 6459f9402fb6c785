#pragma once
// The store page of the publisher's other games, which the menus' more-games buttons open. It
// is a setting of the content (links.json), one link for Android and one for every other
// platform, read when the button is pressed.

#include <string>

// The link for Android when `android`, otherwise the other one. Empty, with one error line
// naming the file and the field, when the file cannot be read or the field holds no text.
std::string moreGamesLink(bool android);
