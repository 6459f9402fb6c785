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
  // Hands `url` to the link opener (see setUrlOpener). Only http://, https:// and market://
  // links are accepted; anything else is refused with a log line. Without an opener (headless
  // runs, tests) nothing is opened and the link is logged. Returns true when it was handed over.
  static bool openUrl(const std::string& url);
  // Opens `url` with the system's browser or store through SDL_OpenURL, never a shell; false
  // with a log line when SDL cannot. The windowed frame loop installs it as the opener.
  static bool openWithSystem(const std::string& url);
  // True for the link kinds openUrl accepts.
  static bool isAllowedUrl(const std::string& url);
  // Name of the running platform: "Android", "Linux", "Windows", "Mac OS X", "iOS", ...
  static std::string platform();
  // True on Android.
  static bool isAndroid() { return platform() == "Android"; }

  // Replaces what opens accepted links; null leaves them logged and unopened.
  static void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
  // Pretends to run on `name` (tests of platform-dependent behaviour); empty restores SDL's.
  static void setPlatform(std::string name) { platformOverride_ = std::move(name); }

 private:
  // Class-wide settings; TypeRegistry::resetAllStatics() restores these initial values.
  static inline UrlOpener opener_;
  static inline std::string platformOverride_;
  static const bool classWideRecorded_;  // Their defaults, recorded in Application.cpp.
};
