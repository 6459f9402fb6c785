/*
 * Turns the command line into a RunOptions in one pass from left to right, then checks the
 * combinations that depend on more than one option. Nothing is run or opened here: mistakes leave
 * as std::invalid_argument, which main prints before exiting with status 2. A repeated
 * single-value option keeps its last value, while trace fields and advertisement settings
 * accumulate.
 */
#include "app/options.hpp"

#include <sstream>
#include <stdexcept>
#include <string>

// The raw string is printed exactly as laid out, line breaks included, and the first closing
// parenthesis followed directly by a double quote ends it, so the text itself must not contain
// that pair. The defaults it quotes are typed by hand: a change to those in RunOptions, or to
// BenchmarkFrames and BenchmarkScene, has to be repeated here.
std::string usageText() {
  return R"(Usage: racer [OPTIONS]

Opens the game in a window, or runs any scene without one.

  --scene NAME           start in scene NAME (default: the first scene of the build list)
  --headless             run without a window, sound or real input devices; without
                         --trace it also leaves out what only shows (wheels, shadows,
                         the camera)
  --frames N             run N frames, then exit (required with --headless but for
                         --benchmark)
  --dt SECONDS           fixed frame time (default 1/60 s; a window otherwise runs in real time)
  --seed K               seed of the random generator (default 1)
  --track N              choose track N (1 to 12) before the first scene, as its level button
                         does: the saved "Track" and "TrackLog" name it, so a win opens the next
  --input FILE           scripted input instead of the devices (format below)
  --store PATH           saved-progress file (default $RACER_STORE or
                         $XDG_DATA_HOME/racer/progress.db)
  --trace FILE           write one JSON line per frame to FILE ("-" for standard output)
  --trace-fields LIST    comma-separated fields for the trace: "Class.field" names a
                         class-wide field; a per-object field is written for every object
                         carrying the class, keyed "/Object/Path:Class.field"
  --content DIR          content folder (default: the game's content/, or $RACER_CONTENT)
  --list-scenes          print the build list, one JSON object per line, and exit
  --screenshot FILE      write frame N (see --screenshot-frame) of the window to FILE as PNG
  --screenshot-frame N   frame to capture (default 1)
  --size WxH             window size (headless: screen size) in pixels, e.g. 2340x1080
                         (default 1280x720)
  --ads-load-seconds S   the stand-in advertisements take S seconds to load
  --ads-fail-rate R      and fail to load with probability R (0 to 1)
  --autopilot            a stand-in player drives the player's vehicle, in a window or
                         headless: it presses the arrow keys and X as a competent player
                         would (steers along the waypoints, brakes before sharp bends, fires
                         the turbo on straights when the reserve allows) and the race runs and
                         ends as it would with a person at the keys; for balancing runs, soak
                         tests and demos
  --report               when the run ends, print a balancing report of the race as one JSON
                         object on the last line of standard output: scene, mode, frames,
                         whether the race ended and was won, and per vehicle its laps, place,
                         lap times, wall and vehicle contacts and speeds
  --benchmark            race the autopilot through a fixed race as fast as the machine
                         allows (in a window, or with --headless without one), then print
                         its figures as one JSON object on the last line: frames, the
                         median, mean, 95th and 99th percentile and slowest frame times in
                         ms, how many times faster than real time it raced, the "steady",
                         "mostly stable" and "typical" frame rates (the highest rate X for
                         which frames slower than 1/X take up less than 1 %, 12 % and 50 %
                         of the run's time), the seconds from the program's start to its
                         first drawn frame, the seconds the race took to load, and the peak
                         memory in MiB. The race is HarbourCircuit for 3600 frames of 1/60 s
                         at seed 1 unless --scene, --frames, --dt or --seed say otherwise
  --help                 show this text

In a window, F1 switches to the inspection camera of scenes that have one: the mouse
looks around, the arrows or WASD fly; F1 again goes back to the game's view.

Input file: one span per line, '#' starts a comment.
  FIRST-LAST KEY [KEY ...]   hold the keys from frame FIRST to LAST, both included (from 0)
  FIRST-LAST accel X Y Z     device acceleration in g over those frames
  FIRST-LAST tap X Y         press the screen at X, Y (fractions of the window's width and
                             height, 0 to 1, from the top-left corner) from frame FIRST, hold
                             the touch and the mouse button ("Fire1") through LAST and release
                             on the next frame, in a window as headless; taps may not overlap
  Keys: Up Down Left Right X Escape Space Return Backspace Tab F1 F3 F4 F11 A D S W
Example:
  0-179 Left
  180-400 Right X
  200-260 accel 0.4 -0.9 0
  500-505 tap 0.95 0.06

Balancing run of a whole race:
  racer --headless --autopilot --scene HarbourCircuit --frames 20000 --report
Benchmarks of the window and of the simulation alone:
  racer --benchmark
  racer --benchmark --headless

Exit status: 0 on success, 1 when content fails to load, 2 on bad arguments.
)";
}

namespace {

// Reads a count for the option named in opt, which serves only the error message. The caller
// applies its own range, since zero and very large values are valid here.
uint64_t parseCount(const std::string& opt, const std::string& v) {
  size_t used = 0;
  unsigned long long n = 0;
  try {
    n = std::stoull(v, &used);
  } catch (const std::exception&) {
    // Text that is no number and a number too large for the type both end here; with nothing
    // counted as used, the length test below refuses them with the same message as other bad
    // input.
    used = 0;
  }
  // stoull stops quietly at the first character it cannot use, so "12abc" reads as 12 with 2 of 5
  // characters used and is refused by the length test. It also takes a leading minus and wraps the
  // result round to a huge count, which is why "-1" is refused by its first character.
  if (used != v.size() || v.empty() || v[0] == '-')
    throw std::invalid_argument(opt + " expects a whole number, got \"" + v + "\"");
  return n;
}

}  // namespace

RunOptions parseRunOptions(int argc, char** argv) {
  RunOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the following argument as the current option's value and moves i onto it, so the
    // loop's own increment then passes to the next option. It must therefore be called exactly
    // once per option that needs a value. The argument is taken as it stands, which lets "--trace
    // -" name standard output.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--list-scenes") {
      o.listScenes = true;
    } else if (a == "--scene") {
      o.scene = value();
    } else if (a == "--frames") {
      o.frames = parseCount(a, value());
    } else if (a == "--dt") {
      std::string v = value();
      size_t used = 0;
      try {
        o.dt = std::stof(v, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      // Written as "not above zero" so that NaN, which fails every comparison, is refused along
      // with zero and negative times. Exactly 1 is accepted.
      if (used != v.size() || !(o.dt > 0.0f) || o.dt > 1.0f)
        throw std::invalid_argument("--dt expects seconds between 0 and 1, got \"" + v + "\"");
      // Recorded apart from the value because giving the default 1/60 explicitly still matters: a
      // window then steps by fixed time instead of real time.
      o.fixedDt = true;
    } else if (a == "--seed") {
      o.seed = parseCount(a, value());
    } else if (a == "--track") {
      const uint64_t n = parseCount(a, value());
      // Checked on the 64-bit count before it is narrowed to int, so a huge number cannot wrap
      // into the valid range. Refusing 0 also keeps it free to mean that no track was chosen.
      if (n < 1 || n > 12) throw std::invalid_argument("--track expects a track from 1 to 12");
      o.track = static_cast<int>(n);
    } else if (a == "--input") {
      o.inputFile = value();
    } else if (a == "--store") {
      o.storePath = value();
    } else if (a == "--trace") {
      o.traceFile = value();
    } else if (a == "--trace-fields") {
      std::stringstream ss(value());
      std::string f;
      // Empty pieces are dropped, so "A.x,,B.y" yields two fields. The names themselves are
      // checked later, when the TraceWriter is made.
      while (std::getline(ss, f, ','))
        if (!f.empty()) o.traceFields.push_back(f);
    } else if (a == "--content") {
      o.contentDir = value();
    } else if (a == "--screenshot") {
      o.screenshotFile = value();
    } else if (a == "--screenshot-frame") {
      o.screenshotFrame = parseCount(a, value());
    } else if (a == "--size") {
      const std::string v = value();
      const size_t x = v.find('x');
      // Parses one side of the size. For "1280x720" the split is at index 4, giving "1280" and
      // "720". A missing side, as in "x720", or a second x, as in "1280x720x2", fails in
      // parseCount, because only the first x splits the text.
      const auto side = [&](const std::string& part) {
        const uint64_t n = parseCount(a, part);
        if (n < 64 || n > 8192)
          throw std::invalid_argument("--size expects WIDTHxHEIGHT, each from 64 to 8192, got \"" +
                                      v + "\"");
        return static_cast<int>(n);
      };
      if (x == std::string::npos)
        throw std::invalid_argument("--size expects WIDTHxHEIGHT, got \"" + v + "\"");
      o.width = side(v.substr(0, x));
      o.height = side(v.substr(x + 1));
    } else if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--report") {
      o.report = true;
    } else if (a == "--benchmark") {
      o.benchmark = true;
    } else if (a == "--ads-load-seconds" || a == "--ads-fail-rate") {
      // Dropping the six characters of "--ads-" leaves "load-seconds" or "fail-rate", the name
      // prepareEngine hands to the advertising module. The value stays text here and is judged
      // there, where a refusal is logged with the prefix put back.
      o.adsSettings.emplace_back(a.substr(6), value());
    } else {
      throw std::invalid_argument("unknown option \"" + a + "\"");
    }
  }
  // These checks wait until the whole line is read, since the options may come in any order. The
  // test is whether a count was given, not its size, so "--frames 0" passes. runWithoutWindow
  // reads the count without testing it and relies on this; a benchmark has its own default.
  if (o.headless && !o.frames && !o.benchmark)
    throw std::invalid_argument("--headless needs --frames N");
  // Fields alone would be ignored, because the runner makes a trace writer only when a trace file
  // is named. The reverse, a trace with no fields, is accepted.
  if (!o.traceFields.empty() && o.traceFile.empty())
    throw std::invalid_argument("--trace-fields needs --trace FILE");
  // The headless path draws nothing and does not look at the screenshot options, so the request is
  // refused rather than dropped silently.
  if (o.headless && !o.screenshotFile.empty())
    throw std::invalid_argument("--screenshot needs a window; drop --headless");
  return o;
}
