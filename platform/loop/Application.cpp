/*
 * Handles the game's requests to the program around it through static functions and class-wide
 * settings. A link given to openUrl() must pass isAllowedUrl() before it reaches the installed
 * opener, and the opener's result becomes the caller's. openWithSystem() has the signature of such
 * an opener, and platform() prefers the override to SDL's name.
 */
#include "platform/loop/Application.hpp"

#include <SDL.h>

#include "platform/core/Engine.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"

// After the header's initialisers, so the defaults recorded are theirs.
const bool Application::classWideRecorded_ = [] {
  TypeRegistry::instance().classWide("Application.opener_", &opener_);
  TypeRegistry::instance().classWide("Application.platformOverride_", &platformOverride_);
  return true;
}();

void Application::quit() {
  Engine::current().quit();
}

bool Application::isAllowedUrl(const std::string& url) {
  // Control characters and spaces have no place in a link and could confuse the opener.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  for (const char* scheme : {"http://", "https://", "market://"}) {
    const std::string s = scheme;
    if (url.size() > s.size() && url.compare(0, s.size(), s) == 0) return true;
  }
  return false;
}

bool Application::openUrl(const std::string& url) {
  if (!isAllowedUrl(url)) {
    // The refused link may contain line breaks, so a copy with control characters replaced is
    // logged, which keeps the message on one line.
    std::string shown = url;
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) c = '?';
    logError("application",
             "refused to open \"" + shown + "\" (only http, https and market links)");
    return false;
  }
  if (opener_) return opener_(url);
  logInfo("application", "not opening \"" + url + "\" (links open only from the game's window)");
  return false;
}

bool Application::openWithSystem(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    logError("application", "cannot open \"" + url + "\": " + SDL_GetError());
    return false;
  }
  return true;
}

std::string Application::platform() {
  // An empty override means none is set, so the empty string cannot be used as a pretended
  // platform name.
  return platformOverride_.empty() ? std::string(SDL_GetPlatform()) : platformOverride_;
}
