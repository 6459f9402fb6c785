// Reading content bounded: regular files only, a size limit, a nesting limit, numbers that fit
// their field and stay inside its range.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/json_file.hpp"

namespace fs = std::filesystem;

namespace {

// Holds one field for each kind of number the loader checks: signed, unsigned, real, a vector and
// a list. The defaults lie inside the ranges registered below, so a case that writes one field can
// only fail because of that field.
struct RangedHolder : Script {
  int32_t laps = 3;
  uint8_t small = 0;
  uint32_t mask = 0;
  float limit = 10;
  math::Vec3 box{1, 1, 1};
  std::vector<float> gears;
};

// Runs during static initialisation, before any test, so that the loader can find the type by the
// name used in the scene text.
const bool registered =
    registerType<RangedHolder>("RangedHolder", [](TypeBuilder<RangedHolder>& t) {
      t.field("laps", &RangedHolder::laps).within(1, 99);
      t.field("small", &RangedHolder::small).field("mask", &RangedHolder::mask);
      t.field("limit", &RangedHolder::limit).above(0);
      // The third value leaves the lower bound itself out: 0 is refused as not "above 0", while
      // 100 is still accepted.
      t.field("box", &RangedHolder::box).within(Range{0, 100, true});
      // On a list or vector the range applies to the entries, and the error names the offending
      // one, as in gears[1].
      t.field("gears", &RangedHolder::gears).atLeast(0);
    });

// The error of loading one RangedHolder with `fields`, empty when it loads.
std::string loadError(const std::string& fields) {
  // A fresh engine for each call keeps the object of one case out of the next.
  Engine engine;
  SceneLoader& loader = engine.sceneLoader();
  try {
    // Parsing and instantiating share one try block, so an error from either step is returned. The
    // fields are spliced in as raw JSON text, which lets numbers such as 2147483648 or 1e39 reach
    // the parser exactly as written.
    loader.instantiate(
        loader.parseText(
            "T",
            R"({"objects": [{"name": "A", "components": [{"type": "RangedHolder", "fields": )" +
                fields + "}]}]}",
            "scenes/t.json"),
        0);
  } catch (const ContentError& e) {
    return e.what();
  }
  return {};
}

}  // namespace

TEST(FieldNumbers, ValuesThatDoNotFitOrLeaveTheirRangeAreRejectedWithOneLine) {
  struct Case {
    std::string fields, error;
  };
  // Errors start with the source name given to parseText, then the path of the object, then the
  // field.
  const std::string at = "scenes/t.json: /A: field ";
  // The whole numbers that do not fit sit just past the ends of their types: 255 is the last value
  // of the 8-bit field, so 256 and -1 fail. 1e39 is finite as a double but above the greatest
  // float. A vector entry that does not fit is reported as "entry 1", one out of its range as
  // "box[1]"; both count from 0.
  const Case cases[] = {
      {R"({"laps": 2147483648})",
       at + "\"RangedHolder.laps\": 2147483648 does not fit: this field holds whole numbers from "
            "-2147483648 to 2147483647"},
      {R"({"laps": 0})",
       at + "\"RangedHolder.laps\": 0 is out of range: the value is from 1 to 99"},
      {R"({"small": 256})", at + "\"RangedHolder.small\": 256 does not fit: this field holds whole "
                                 "numbers from 0 to 255"},
      {R"({"small": -1})",
       at +
           "\"RangedHolder.small\": -1 does not fit: this field holds whole numbers from 0 to 255"},
      {R"({"mask": 4294967296})",
       at + "\"RangedHolder.mask\": 4294967296 does not fit: this field holds whole numbers from 0 "
            "to 4294967295"},
      {R"({"limit": 1e39})",
       at + "\"RangedHolder.limit\": 1e+39 is too large: this field holds finite numbers up to "
            "3.4028234663852886e+38"},
      {R"({"limit": 0})", at + "\"RangedHolder.limit\": 0 is out of range: the value is above 0"},
      {R"({"box": [1, 1e39, 1]})", at + "\"RangedHolder.box\": entry 1 is too large: it is no "
                                        "finite number"},
      {R"({"box": [1, 0, 1]})",
       at + "\"RangedHolder.box[1]\": 0 is out of range: the value is above 0 and at most 100"},
      {R"({"gears": [1, -2]})",
       at + "\"RangedHolder.gears[1]\": -2 is out of range: the value is at least 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(loadError(c.fields), c.error) << c.fields;
}

TEST(FieldNumbers, ValuesInsideTheirRangeLoad) {
  // The upper bounds 99, 255 and 100 belong to their ranges, and so does the 0 of gears. The
  // 32-bit mask takes the negative -257, although the 8-bit field refuses -1.
  EXPECT_EQ(loadError(R"({"laps": 99, "small": 255, "mask": -257, "limit": 0.5,
                          "box": [100, 0.1, 3], "gears": [0, 5]})"),
            "");
}

TEST(FieldNumbers, ARangeOnAFieldWithoutNumbersIsARegistrationMistake) {
  struct Texts : Script {
    std::string name;
  };
  // A range on a text field is an error in code, not in content, so it is a std::logic_error and
  // not a ContentError. Registering inside the test, not at static initialisation, lets the throw
  // be caught.
  EXPECT_THROW(
      registerType<Texts>("RangedTexts",
                          [](TypeBuilder<Texts>& t) { t.field("name", &Texts::name).atLeast(0); }),
      std::logic_error);
}

namespace {

// Makes a folder for one test and removes it afterwards, also when an ASSERT leaves the test
// early. The process id keeps test processes that run at the same time apart.
struct TempFolder {
  fs::path root = fs::temp_directory_path() / ("racer-bounded-" + std::to_string(getpid()));
  TempFolder() { fs::create_directories(root); }
  ~TempFolder() {
    // With an error code, a failed removal is ignored; a filesystem_error thrown out of a
    // destructor would end the program.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

// Passes a fixed display name, so the expected messages do not depend on where the temporary
// folder lies.
std::string readError(const fs::path& path, size_t limit = MaxContentFileBytes) {
  try {
    readTextFile(path, "f.json", limit);
  } catch (const ContentError& e) {
    return e.what();
  }
  return {};
}

}  // namespace

TEST(BoundedReading, OnlyRegularFilesWithinTheLimitAreRead) {
  TempFolder t;
  // Nothing ever writes to this FIFO, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(mkfifo((t.root / "fifo").c_str(), 0600), 0);
  // /dev/zero never ends, so reading it to the end would not finish. The links show that the kind
  // of file is judged by what the link leads to.
  fs::create_symlink("/dev/zero", t.root / "zero");
  fs::create_symlink(t.root / "fifo", t.root / "to_fifo");
  fs::create_directory(t.root / "folder");
  // One byte over the limit of 100 used below, and on the next line exactly at it. Each temporary
  // stream closes at the end of its statement, so the bytes are on disk before the file is read.
  std::ofstream(t.root / "big") << std::string(101, 'x');
  std::ofstream(t.root / "small") << std::string(100, 'x');
  struct Case {
    std::string file, error;
  };
  const Case cases[] = {
      {"fifo", "f.json: cannot read the file: a FIFO, not a regular file"},
      {"to_fifo", "f.json: cannot read the file: a FIFO, not a regular file"},
      {"zero", "f.json: cannot read the file: a character device, not a regular file"},
      {"folder", "f.json: cannot read the file: a folder, not a regular file"},
      {"missing", "f.json: cannot read the file"},
      {"big", "f.json: the file is larger than 100 bytes"},
      {"small", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(readError(t.root / c.file, 100), c.error) << c.file;
}

TEST(BoundedReading, DeepNestingIsRefusedWithItsPlace) {
  struct Case {
    std::string text, error;
  };
  const Case cases[] = {
      {std::string(100000, '[') + std::string(100000, ']'),
       "f.json: not valid JSON: line 1, column 65: nests deeper than 64 levels of lists and "
       "objects"},
      {"{\"a\":\n" + std::string(70, '{'),
       "f.json: not valid JSON: line 2, column 64: nests deeper than 64 levels of lists and "
       "objects"},
      // Brackets inside texts do not count.
      {"[\"" + std::string(100, '[') + "\"]", ""},
      {std::string(64, '[') + std::string(64, ']'), ""},
  };
  for (const Case& c : cases) {
    std::string error;
    try {
      parseJsonText(c.text, "f.json");
    } catch (const ContentError& e) {
      error = e.what();
    }
    // Only the start of the text is printed, since the first case is 200000 characters long.
    EXPECT_EQ(error, c.error) << c.text.substr(0, 40);
  }
}

TEST(BoundedReading, ExpandingDeepChildrenTakesTimeInProportionToTheTree) {
  // 256 levels, the deepest allowed, each with a wide sibling: copying subtrees per level
  // would cost the square of this.
  std::string tree = R"({"name": "Leaf"})";
  // Builds from the inside out: one leaf and 255 wrappers make 256 levels. The tags add up to
  // about 510 KB, but copying each subtree once per level would move about 65 MB. Each wrapper
  // opens an object and a list, so this text also goes far beyond the 64 levels that parseJsonText
  // allows by default.
  for (int i = 0; i < 255; ++i)
    tree =
        R"({"name": "L", "tag": ")" + std::string(2000, 't') + R"(", "children": [)" + tree + "]}";
  Engine engine;
  const auto start = std::chrono::steady_clock::now();
  SceneBlueprint bp = engine.sceneLoader().parseText("T", R"({"objects": [)" + tree + "]}", "t");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 0.5);
  // Only the top object is counted here; the other 255 hang below it as children.
  EXPECT_EQ(bp.objects.size(), 1u);
  try {
    engine.sceneLoader().parseText(
        "T", R"({"objects": [{"name": "Top", "children": [)" + tree + "]}]}", "scenes/t.json");
    // Without this line a loader that accepted the extra level would pass unnoticed.
    ADD_FAILURE() << "257 levels loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("objects nest deeper than 256 levels"), std::string::npos)
        << e.what();
  }
}
