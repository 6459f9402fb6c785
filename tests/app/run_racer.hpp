#pragma once
// Runs the racer binary from a test and hands back what it said.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct RacerRun {
  int code;
  std::string out, err;
};

// Runs `racer ARGS`; stdout and stderr kept apart.
inline RacerRun runRacer(const std::string& args) {
  static int serial = 0;
  auto err = std::filesystem::temp_directory_path() /
             ("racer_err_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
  std::string cmd = std::string(RACER_BINARY) + " " + args + " 2>" + err.string();
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int status = pclose(p);
  std::ifstream e(err);
  std::stringstream ss;
  ss << e.rdbuf();
  std::filesystem::remove(err);
  return {WEXITSTATUS(status), out, ss.str()};
}
