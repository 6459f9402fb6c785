#pragma once
// What the game asks of the program around it: quitting, opening a web or store link, and
// the name of the platform it runs on.

#include <functional>
#include <string>

class Application {
 public:
  // Something that opens a link; returns true when it did.
  using UrlOpener = std::function<bool(const std::string& url)>;

  // Ends the frame loop after the current frame (Engine::current().quit()); needs an engine.
  static void quit();
  // Opens `url` with the system's browser or store (SDL_OpenURL, never a shell) once
  // openLinksWithSystem(true) was called; until then (headless runs, tests) it only logs the
  // link. Only http://, https:// and market:// links are taken; anything else is refused with a
  // log line. Returns true when the link was handed over.
  static bool openUrl(const std::string& url);
  // Lets openUrl hand links to the system (the window loop does, for a player at the device).
  static void openLinksWithSystem(bool open) { systemOpens_ = open; }
  // True for the link kinds openUrl accepts.
  static bool isAllowedUrl(const std::string& url);
  // Name of the running platform: "Android", "Linux", "Windows", "Mac OS X", "iOS", ...
  static std::string platform();
  // True on Android.
  static bool isAndroid() { return platform() == "Android"; }

  // Replaces what opens accepted links (tests record them); null restores the default above.
  static void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
  // Pretends to run on `name` (tests of platform-dependent behaviour); empty restores SDL's.
  static void setPlatform(std::string name) { platformOverride_ = std::move(name); }

 private:
  // Class-wide settings; TypeRegistry::resetAllStatics() restores these initial values.
  static inline UrlOpener opener_;
  static inline std::string platformOverride_;
  static inline bool systemOpens_ = false;
  static const bool classWideRecorded_;  // Their defaults, recorded in Application.cpp.
};
