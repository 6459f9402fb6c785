// Broken and hostile content given to the racer binary: each kind of damage ends the run at
// once with one error line naming the file, exit status 1, and the saved store untouched.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/SavedStore.hpp"
#include "tests/app/run_racer.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The real content, which the cases must leave as it is: they break a ContentCopy instead.
const fs::path GameContent = fs::path(RACER_SOURCE_DIR) / "content";

// Reads in binary, so that comparing two results compares the files byte for byte. A file that
// can't be opened reads as an empty string.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const fs::path& p, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the text is on file before the
  // racer starts.
  std::ofstream(p, std::ios::binary) << text;
}

// `file` with its first `from` replaced by `to`.
void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = readAll(file);
  const size_t at = text.find(from);
  // Without this check, a change to the game's content could leave a case running on undamaged
  // files. The assertion leaves only this helper; the calling case goes on, already marked as
  // failed.
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  writeAll(file, text.replace(at, from.size(), to));
}

// The error lines of a run's standard error.
std::vector<std::string> errorLines(const std::string& err) {
  std::vector<std::string> out;
  std::istringstream lines(err);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind("error: ", 0) == 0) out.push_back(line);
  return out;
}

// A copy of the game's content under the temporary folder, to break as a case asks, and a saved
// store beside it. Pictures and sounds are linked one by one rather than copied.
struct ContentCopy {
  fs::path root;
  fs::path content;
  fs::path store;

  // Builds the copy under a name made of the process id and a random number, so test processes
  // running side by side don't share a folder. The store's path is only chosen here; no file is
  // made for it.
  ContentCopy() {
    std::random_device seed;
    root = fs::temp_directory_path() /
           ("racer-hostile-" + std::to_string(getpid()) + "-" + std::to_string(seed()));
    content = root / "content";
    store = root / "store.db";
    fs::create_directories(content);
    for (const fs::directory_entry& e : fs::directory_iterator(GameContent)) {
      const fs::path to = content / e.path().filename();
      const std::string name = e.path().filename().string();
      // Removing a linked picture or sound takes away the link alone, but writing through one
      // would change the real content. A case may therefore delete these files and must not edit
      // them in place.
      if (e.is_directory() && (name == "textures" || name == "sounds")) {
        fs::create_directories(to);
        for (const fs::directory_entry& f : fs::directory_iterator(e.path()))
          fs::create_symlink(f.path(), to / f.path().filename());
      } else {
        fs::copy(e.path(), to, fs::copy_options::recursive);
      }
    }
  }
  ~ContentCopy() {
    // The overload with an error code doesn't throw for a failed removal, which in a destructor
    // would end the test program. Links are removed without being followed, so their targets stay.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  // The path must not begin with a slash, or the join would drop the content folder and point
  // outside the copy.
  fs::path operator/(const std::string& relative) const { return content / relative; }
};

// A circle of `points` control points `spacing` units apart in place of the harbour loop.
void circleTrack(const fs::path& file, int points, double spacing) {
  json track = json::parse(readAll(file));
  // The radius whose circumference is points * spacing: 1000 points 100 apart give about 15,915.
  // That loop is refused for its length, while 3600 points are refused for their number.
  const double radius = points * spacing / (2 * M_PI);
  track["points"] = json::array();
  for (int i = 0; i < points; ++i)
    track["points"].push_back({{"x", radius * std::cos(2 * M_PI * i / points)},
                               {"z", radius * std::sin(2 * M_PI * i / points)}});
  // These go with the old points, so that the error under test is about the new ones. Erasing a
  // key that is absent does nothing.
  for (const char* key : {"gaps", "triggers", "pickups"}) track.erase(key);
  writeAll(file, track.dump());
}

struct Case {
  std::string name;
  // Called before the store exists and before the racer starts. The copy is const, yet its files
  // on disk may be changed freely.
  std::function<void(const ContentCopy&)> breakIt;
  std::string args;     // After the content and store options; {root} is the copy's folder.
  std::string message;  // Found in the one error line.
};

// Runs every case on its own broken copy; each must fail fast with one line and leave the
// store, which holds a player's progress, byte for byte as it was.
void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each turn of the loop, removed at its end, so damage from one case can't
    // reach the next.
    ContentCopy copy;
    c.breakIt(copy);
    // Gives the store a value that the run could lose. The temporary object is gone by the end of
    // the statement, before the bytes are read for comparison.
    SavedStore(copy.store.string()).setInt("completa", 9);
    const std::string before = readAll(copy.store);
    const auto start = std::chrono::steady_clock::now();
    std::string args = c.args;
    // Only the first {root} is filled in, on a copy of the arguments; the 6 is the length of the
    // placeholder.
    if (size_t at = args.find("{root}"); at != std::string::npos)
      args.replace(at, 6, copy.root.string());
    RacerRun r = runRacer("--content " + copy.content.string() + " --store " + copy.store.string() +
                          " " + args);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Exit status 1 tells an orderly refusal from a crash as well as from a race that ran in spite
    // of the damage.
    EXPECT_EQ(r.code, 1) << r.err;
    const std::vector<std::string> lines = errorLines(r.err);
    // Guards lines[0] below. A failure here leaves runCases, so the cases after it don't run.
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
    // The time covers the whole run of the program. The limit catches a run that reads on at
    // length before it gives up.
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(readAll(copy.store), before);
  }
}

const std::string Race = "--headless --frames 600 --scene HarbourCircuit";

}  // namespace

TEST(HostileContent, FilesThatAreNoRegularFilesOrTooLargeAreRefusedUnread) {
  runCases({
      {"a FIFO in place of the scene",
       [](const ContentCopy& c) {
         // mkfifo fails on a name that exists, so the file goes first. Nothing ever writes to the
         // FIFO: an ordinary blocking open for reading would wait forever.
         fs::remove(c / "scenes/HarbourCircuit.json");
         ASSERT_EQ(mkfifo((c / "scenes/HarbourCircuit.json").c_str(), 0600), 0);
       },
       Race, "scenes/HarbourCircuit.json: cannot read the file: a FIFO, not a regular file"},
      {"a FIFO in place of the track",
       [](const ContentCopy& c) {
         fs::remove(c / "tracks/track1.json");
         ASSERT_EQ(mkfifo((c / "tracks/track1.json").c_str(), 0600), 0);
       },
       Race, "tracks/track1.json: cannot read the file: a FIFO, not a regular file"},
      {"a prefab linked to /dev/zero",
       [](const ContentCopy& c) {
         // The link leads to a device that never reports an end, so reading it to the end would
         // not finish.
         fs::remove(c / "prefabs/cars/bolt.json");
         fs::create_symlink("/dev/zero", c / "prefabs/cars/bolt.json");
       },
       Race, "prefabs/cars/bolt.json: cannot read the file: a character device"},
      {"a folder in place of a material",
       [](const ContentCopy& c) {
         fs::remove(c / "materials/asphalt.json");
         fs::create_directory(c / "materials/asphalt.json");
       },
       Race, "materials/asphalt.json: cannot read the file: a folder"},
      {"the input file linked to /dev/zero",
       [](const ContentCopy& c) { fs::create_symlink("/dev/zero", c.root / "input.txt"); },
       Race + " --track 2 --input {root}/input.txt",
       "cannot read the input file: a character device"},
      {"a prefab larger than 16 MiB",
       [](const ContentCopy& c) {
         // Spaces after a JSON value are allowed, so size is the only thing wrong here. The
         // 16,777,217 added bytes exceed the limit by themselves, whatever the prefab's own
         // length.
         std::ofstream(c / "prefabs/cars/bolt.json", std::ios::app)
             << std::string((size_t{16} << 20) + 1, ' ');
       },
       Race, "prefabs/cars/bolt.json: the file is larger than 16 MiB"},
  });
}

TEST(HostileContent, DeepNestingIsRefusedBeforeItCostsMemory) {
  runCases({
      {"lists 100,000 deep as the scene's objects",
       [](const ContentCopy& c) {
         // The brackets match, so depth is the only fault. The first list opens at column 13,
         // which makes column 596 the 584th list, or level 585 with the outer object.
         writeAll(c / "scenes/HarbourCircuit.json",
                  "{\"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
       },
       Race, "scenes/HarbourCircuit.json: not valid JSON: line 1, column 596: nests deeper than"},
      {"a material value nested 100 deep",
       [](const ContentCopy& c) {
         // The lists start at column 24, so column 87 opens the 64th. With the outer object that
         // is level 65, the first beyond the limit.
         writeAll(
             c / "materials/asphalt.json",
             "{\"shader\": \"lit\", \"x\": " + std::string(100, '[') + std::string(100, ']') + "}");
       },
       Race, "materials/asphalt.json: not valid JSON: line 1, column 87: nests deeper than 64"},
      {"objects 260 deep in children",
       [](const ContentCopy& c) {
         std::string tree = "{\"name\": \"Deep\"}";
         // 259 wrappers around the innermost object make 260 levels. In JSON terms the tree and
         // what encloses it reach 521 levels, fewer than the 585 refused above, so the limit on
         // objects is the one that answers.
         for (int i = 0; i < 259; ++i) tree = "{\"name\": \"D\", \"children\": [" + tree + "]}";
         replaceIn(c / "scenes/HarbourCircuit.json", "\"objects\": [",
                   "\"objects\": [" + tree + ",");
       },
       Race, "objects nest deeper than 256 levels"},
      {"a field value nested 70 deep",
       [](const ContentCopy& c) {
         // 70 lists are few enough for the scene's JSON as a whole, so this reaches the tighter
         // limit on a single field's value.
         replaceIn(c / "scenes/HarbourCircuit.json", "\"Laps\": 3",
                   "\"Laps\": " + std::string(70, '[') + std::string(70, ']'));
       },
       Race, "/_MainGame: field \"Main.Laps\": the value nests deeper than 64 levels"},
  });
}

TEST(HostileContent, NumbersOutsideTheirFieldAreRejectedNamingFileObjectAndField) {
  runCases({
      {"laps that do not fit a 32-bit integer",
       [](const ContentCopy& c) {
         // One more than 2147483647, the largest signed 32-bit integer.
         replaceIn(c / "scenes/HarbourCircuit.json", "\"Laps\": 3", "\"Laps\": 2147483648");
       },
       Race,
       "scenes/HarbourCircuit.json: /_MainGame: field \"Main.Laps\": 2147483648 does not fit"},
      {"no laps",
       [](const ContentCopy& c) {
         // Fits the integer type, so only the field's own range can refuse it.
         replaceIn(c / "scenes/HarbourCircuit.json", "\"Laps\": 3", "\"Laps\": 0");
       },
       Race, "/_MainGame: field \"Main.Laps\": 0 is out of range: the value is from 1 to 99"},
      {"an acceleration that is infinite as a float, with the autopilot",
       [](const ContentCopy& c) {
         // A double holds 1e39, but a float ends near 3.4e38. The next case uses 1e30, which fits
         // a float and so has to fail on the range instead.
         replaceIn(c / "prefabs/cars/bolt.json", "\"acceleracion\": 260", "\"acceleracion\": 1e39");
       },
       Race + " --autopilot",
       "prefabs/cars/bolt.json: /Bolt: field \"carroprincipal.acceleracion\": 1e+39 is too large"},
      {"an acceleration beyond any car",
       [](const ContentCopy& c) {
         replaceIn(c / "prefabs/cars/bolt.json", "\"acceleracion\": 260", "\"acceleracion\": 1e30");
       },
       Race + " --autopilot", "field \"carroprincipal.acceleracion\": 1e+30 is out of range"},
      {"no time to beat in a time attack",
       [](const ContentCopy& c) {
         // This field is in another scene, so the case names that scene in its arguments rather
         // than using Race.
         replaceIn(c / "scenes/HarbourTimeAttack.json", "\"tiempoLimite\": 121.5",
                   "\"tiempoLimite\": 0");
       },
       "--headless --frames 600 --scene HarbourTimeAttack",
       "field \"timer.tiempoLimite\": 0 is out of range: the value is above 0"},
      {"a candidate numbered beyond the candidates",
       [](const ContentCopy& c) {
         replaceIn(c / "prefabs/cars/bolt.json", "\"carronumero\": 1", "\"carronumero\": 9");
       },
       Race, "vehicle /Bolt has carronumero 9; the candidates are numbered from 0 to 5"},
      {"a negative contact box",
       [](const ContentCopy& c) { replaceIn(c / "prefabs/cars/bolt.json", "2.0,", "-2.0,"); }, Race,
       "field \"collisionOBB.tamano[0]\": -2 is out of range"},
      {"a track point a million kilometres out",
       [](const ContentCopy& c) {
         // The index in the message counts from 0, so points[1] is the second point.
         replaceIn(c / "tracks/track1.json", "\"x\": 140", "\"x\": 1e9");
       },
       Race, "tracks/track1.json: field \"points[1].x\": 1e+09 is out of range"},
      {"a 360 km loop",
       [](const ContentCopy& c) { circleTrack(c / "tracks/track1.json", 3600, 100); },
       Race + " --autopilot", "tracks/track1.json: field \"points\": 3600 entries"},
      {"a 100 km loop",
       [](const ContentCopy& c) { circleTrack(c / "tracks/track1.json", 1000, 100); },
       Race + " --autopilot", "tracks/track1.json: field \"points\": the lap is 99999.9 units"},
      {"more trees than a track holds",
       [](const ContentCopy& c) {
         json track = json::parse(readAll(c / "tracks/track1.json"));
         // Set through the parsed JSON, so the case doesn't depend on the number of trees the file
         // holds.
         track["scenery"]["trees"] = 1e12;
         writeAll(c / "tracks/track1.json", track.dump());
       },
       Race, "tracks/track1.json: field \"scenery.trees\": 1e+12 is out of range"},
  });
}

// Each case takes away one file and leaves the rest whole. For the ground mesh the .json is
// removed, yet the message names ground.obj.
TEST(HostileContent, MissingRaceContentFailsTheRunInsteadOfRacingWithout) {
  runCases({
      {"no track file", [](const ContentCopy& c) { fs::remove(c / "tracks/track1.json"); }, Race,
       "scene \"HarbourCircuit\": rejected: tracks/track1.json: cannot read the file"},
      {"a track that is no JSON",
       [](const ContentCopy& c) { writeAll(c / "tracks/track1.json", "{\"points\": "); }, Race,
       "tracks/track1.json: not valid JSON"},
      {"no road material", [](const ContentCopy& c) { fs::remove(c / "materials/asphalt.json"); },
       Race, "materials/asphalt.json: cannot read the file"},
      {"no ground mesh", [](const ContentCopy& c) { fs::remove(c / "meshes/ground.json"); }, Race,
       "meshes/ground.obj: cannot read the file"},
      {"no picture for a material",
       [](const ContentCopy& c) { fs::remove(c / "textures/asphalt.png"); }, Race,
       "textures/asphalt.png: cannot read the file"},
      {"no car prefab", [](const ContentCopy& c) { fs::remove(c / "prefabs/cars/bolt.json"); },
       Race, "prefabs/cars/bolt.json: cannot read the file"},
  });
}

TEST(HostileContent, AMissingSoundIsAWarningAndTheRaceRunsSilent) {
  // Done without runCases, which demands exit status 1 and an error line: here the race must
  // finish with 0 and no error line.
  ContentCopy copy;
  fs::remove(copy / "sounds/crash.wav");
  RacerRun r = runRacer("--content " + copy.content.string() + " --store " + copy.store.string() +
                        " " + Race);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(errorLines(r.err).empty()) << r.err;
  EXPECT_NE(r.err.find("sounds/crash.wav: cannot read the file; the sound stays silent"),
            std::string::npos)
      << r.err;
}

TEST(HostileContent, WithoutADisplayTheWindowedGameSaysSoAndSuggestsHeadless) {
  // The run inherits this process's environment: take the display away for its length.
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    // The value is copied into a string before unsetenv, after which the pointer from getenv may
    // no longer be good.
    if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    // SDL_VIDEODRIVER goes too, since it can pick a video driver that needs no display.
    unsetenv(name);
  }
  const auto start = std::chrono::steady_clock::now();
  RacerRun r = runRacer("--frames 5");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Only variables that were set come back, so the others stay unset for later tests in this
  // process.
  for (auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
  EXPECT_EQ(r.code, 1) << r.err;
  // Compares the whole of standard error, so one extra line of output fails the test.
  EXPECT_EQ(r.err,
            "error: racer: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; the game needs "
            "a window (run with --headless to race without one)\n");
  EXPECT_LT(seconds, 5.0);
}

TEST(HostileContent, ARaceSceneThatDoesNotExistIsRefusedAtLoadNamingIt) {
  runCases({
      {"a build list entry without its scene file",
       [](const ContentCopy& c) {
         // Only the path changes; the entry keeps its scene name, and the message can give both.
         // The run asks for no particular scene and is still refused.
         replaceIn(c / "build.json", "scenes/HarbourSurvival.json", "scenes/Gone.json");
       },
       "--headless --frames 5",
       "build.json: scenes[3]: field \"file\": scene \"HarbourSurvival\" has no file "
       "scenes/Gone.json"},
      {"a track of the loader that is no scene of the build list",
       [](const ContentCopy& c) {
         // The build list still has the right name, so the fault is in the loader's own list, at
         // its third entry.
         replaceIn(c / "scenes/loading.json", "\"HarbourSurvival\"", "\"HarbourSurf\"");
       },
       "--headless --frames 5 --scene Loading",
       "/Loader: Loading: rejected: field Levels[2]: unknown scene \"HarbourSurf\""},
  });
}
