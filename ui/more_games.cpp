/*
 * Looks up one of two link fields by platform, keeping nothing between calls; either kind of
 * failure is logged and ends in the empty text.
 */
#include "ui/more_games.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/Assets.hpp"
#include "platform/core/json_file.hpp"
#include "platform/core/log.hpp"
#include "race/names.hpp"

std::string moreGamesLink(bool android) {
  const char* field = android ? names::MoreGamesAndroid : names::MoreGamesOther;
  try {
    const nlohmann::json links = readJsonFile(Assets::pathOf(names::LinksFile), names::LinksFile);
    // The order matters: indexing a const JSON object with an absent key is undefined, so
    // contains() must come first.
    if (links.is_object() && links.contains(field) && links[field].is_string())
      return links[field].get<std::string>();
    logError(names::LinksFile, std::string("field ") + field +
                                   ": needs the store link of the publisher's games as a text");
  } catch (const ContentError& e) {
    logError("more games", e.what());
  }
  return {};
}
