/*
 * Pins down the exact wording of log lines and of the errors for JSON that is malformed or
 * missing, and checks that a good file is read whole. The messages must name the content path that
 * the caller passes in, not the place on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/Assets.hpp"
#include "platform/core/json_file.hpp"
#include "platform/core/log.hpp"

TEST(LogLine, OneLineWithLevelPlaceAndWhatHappened) {
  std::vector<std::string> lines;
  // The sink refers to the local list, so the previous one is put back before the list goes away.
  LogSink previous = setLogSink([&](const std::string& l) { lines.push_back(l); });
  logError("scenes/Race.json: /Car", "field MaxSpeed: expected a number");
  logWarning("", "running silent");
  logInfo("ads", "banner loaded");
  setLogSink(previous);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "error: scenes/Race.json: /Car: field MaxSpeed: expected a number",
                       "warning: running silent", "info: ads: banner loaded"}));
}

TEST(JsonFile, BadJsonNamesTheFileLineAndColumn) {
  try {
    parseJsonText("{\n  \"a\": 1,\n  \"b\": ]\n}", "tracks/harbour.json");
    FAIL() << "no error";
  } catch (const ContentError& e) {
    EXPECT_EQ(
        std::string(e.what()).rfind("tracks/harbour.json: not valid JSON: line 3, column 8: ", 0),
        0u)
        << e.what();
  }
}

TEST(JsonFile, MissingFileIsAContentErrorNamingIt) {
  const auto path = std::filesystem::temp_directory_path() / "racer_no_such_file.json";
  std::filesystem::remove(path);
  EXPECT_THROW(
      {
        try {
          readJsonFile(path, "skins/none.json");
        } catch (const ContentError& e) {
          EXPECT_STREQ(e.what(), "skins/none.json: cannot read the file");
          // Thrown again so that EXPECT_THROW sees it after the text has been checked.
          throw;
        }
      },
      ContentError);
}

TEST(JsonFile, ReadsAWholeFile) {
  const auto path = std::filesystem::temp_directory_path() / "racer_json_file_test.json";
  std::ofstream(path) << R"({"laps": 3, "name": "Harbour"})";
  const auto j = readJsonFile(path);
  std::filesystem::remove(path);
  EXPECT_EQ(j["laps"], 3);
  EXPECT_EQ(j["name"], "Harbour");
}
