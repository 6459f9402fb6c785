/*
 * Builds each log line as text first, then hands it to the installed sink or, when there is none,
 * to standard error. One mutex covers both writing and swapping the sink.
 */
#include "platform/core/log.hpp"

#include <cstdio>
#include <mutex>

namespace {

// A function-local static is built on first use, so code that logs during static initialization
// still finds a ready mutex.
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}

LogSink& currentSink() {
  static LogSink sink;
  return sink;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "error";
}

}  // namespace

std::string formatLogLine(LogLevel level, std::string_view where, std::string_view what) {
  std::string line = levelName(level);
  line += ": ";
  if (!where.empty()) {
    line += where;
    line += ": ";
  }
  line += what;
  return line;
}

void logLine(LogLevel level, std::string_view where, std::string_view what) {
  const std::string line = formatLogLine(level, where, what);
  // Held while the sink runs, and not recursive: a sink must not call logLine or setLogSink
  // itself.
  std::lock_guard lock(logMutex());
  if (currentSink()) {
    currentSink()(line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

LogSink setLogSink(LogSink sink) {
  std::lock_guard lock(logMutex());
  LogSink previous = std::move(currentSink());
  currentSink() = std::move(sink);
  return previous;
}
