/*
 * Resolves the content root and holds the process-wide loader table, built on first use so static
 * initialisers may register.
 */
#include "platform/core/Assets.hpp"

#include <cstdlib>

std::filesystem::path Assets::contentRoot() {
  if (const char* env = std::getenv("RACER_CONTENT"); env && *env) return env;
  return std::filesystem::path(RACER_SOURCE_DIR) / "content";
}

std::map<std::type_index, Assets::AnyLoader>& Assets::loaders() {
  static std::map<std::type_index, AnyLoader> table;
  return table;
}
