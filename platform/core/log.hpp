#pragma once
// The one way the game and the platform report a problem or a notable event: one line on
// standard error, "LEVEL: WHERE: WHAT", where WHERE names the file, object path, script or
// facility concerned and WHAT says what happened and, where it helps, what to do about it.
// Not for the game's own output that players or tools read (reports, traces, the advertising
// event lines): those go to standard output where they are produced.

#include <functional>
#include <string>
#include <string_view>

enum class LogLevel { Info, Warning, Error };

// Writes one line "LEVEL: WHERE: WHAT" (the "WHERE: " part left out when `where` is empty).
// Callable from any thread; lines of different threads never interleave.
void logLine(LogLevel level, std::string_view where, std::string_view what);
// Shorthands for the three levels.
inline void logInfo(std::string_view where, std::string_view what) {
  logLine(LogLevel::Info, where, what);
}
inline void logWarning(std::string_view where, std::string_view what) {
  logLine(LogLevel::Warning, where, what);
}
inline void logError(std::string_view where, std::string_view what) {
  logLine(LogLevel::Error, where, what);
}

// The text of the line logLine writes, without the line break.
std::string formatLogLine(LogLevel level, std::string_view where, std::string_view what);

// Sends every following line to `sink` instead of standard error (tests); an empty function
// restores standard error. Returns the sink it replaces.
using LogSink = std::function<void(const std::string& line)>;
LogSink setLogSink(LogSink sink);
