/*
 * Turns a JSON track description into the geometry and placements of a closed lap. Parsing checks
 * each value it takes and throws a ContentError naming the field; the layout constructor then
 * walks a spline through the control points, resamples it evenly by length and gives each sample a
 * forward, right and up direction. Everything after that reads only the description, the samples
 * and the lap length, so the samples and length must be complete before check() or a mesh or
 * placement method runs. Positions along the lap are distances from the start line that wrap at
 * the lap length, and a side is -1 for left or 1 for right, used as a factor on the right-hand
 * direction.
 */
#include "scenery/TrackLayout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/core/Assets.hpp"
#include "platform/core/json_file.hpp"
#include "platform/render/MeshBuilder.hpp"

using math::Quat;
using math::Vec2;
using math::Vec3;
using nlohmann::json;

namespace {

// With WallThickness this fixes the cross-section for kerbs, barriers, quay, banks, lamps and the
// crossing test. On a road 12 wide the kerb runs from 6 to 7.2 off the centre and the barrier from
// 7.2 to 7.8.
constexpr float KerbWidth = 1.2f;
constexpr float WallThickness = 0.6f;
// A pickup keeps this far inside the road's edge.
constexpr float PickupMargin = 1.0f;
// A fall-out volume starts this far beyond the kerb and this far below the road, so that a
// vehicle on the road never touches it.
constexpr float FalloutClearance = 0.5f;
constexpr float FalloutDrop = 1.0f;
// The water sheet in dropMesh() is sized from this too, at 1.5 times the width, so it reaches 36
// units out from the quay.
constexpr float FalloutWidth = 24.0f;
constexpr float FalloutPiece = 12.0f;
constexpr float FalloutPieceOverlap = 2.0f;
// Half the width of a vehicle on the grid: a slot keeps the whole vehicle on the road.
constexpr float GridHalfWidth = 1.2f;
// Banks below a raised road run out this far sideways per unit of height.
constexpr float EmbankmentRun = 0.8f;
// Two stretches of road closer than this along the lap, in units of their reach across, are
// the same bend rather than two parts of the track meeting.
constexpr float SameBendAlong = 1.6f;

// Does not return, and callers rely on that: the code after a failed check assumes the check held.
[[noreturn]] void fail(const std::string& file, const std::string& field, const std::string& what) {
  throw ContentError(file + ": field \"" + field + "\": " + what);
}

std::string shown(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%g", v);
  return s;
}

// The number `obj[key]`, `fallback` when it is absent; it must lie from `min` to `max`.
float number(const json& obj, const char* key, float fallback, const std::string& file,
             const std::string& prefix, bool required = false, double min = -WorldBound,
             double max = WorldBound) {
  // A prefix ends in a dot, as in "points[3].", so the key can be appended directly. When the
  // entry itself is not an object, the dot is cut off and the error names "points[3]".
  std::string field = prefix + key;
  if (!obj.is_object())
    fail(file, prefix.empty() ? key : prefix.substr(0, prefix.size() - 1), "expected an object");
  if (!obj.contains(key)) {
    if (required) fail(file, field, "missing");
    // The fallback is returned as it stands, without the range test.
    return fallback;
  }
  if (!obj[key].is_number())
    fail(file, field, std::string("expected a number, got ") + obj[key].type_name());
  const double v = obj[key].get<double>();
  // A NaN compares false with both limits, so the range test alone would let it through.
  if (!std::isfinite(v)) fail(file, field, "not a finite number");
  if (v < min || v > max)
    fail(file, field,
         shown(v) + " is out of range: the value is from " + shown(min) + " to " + shown(max));
  return static_cast<float>(v);
}

// The whole number `obj[key]` from `min` to `max`, `fallback` when it is absent.
int integer(const json& obj, const char* key, int fallback, const std::string& file,
            const std::string& prefix, int min, int max) {
  // Passing through a float keeps whole numbers exact up to 16777216, so the limits given here
  // must stay within that.
  const float v = number(obj, key, static_cast<float>(fallback), file, prefix, false, min, max);
  if (v != std::floor(v)) fail(file, prefix + key, "expected a whole number, got " + shown(v));
  return static_cast<int>(v);
}

// The colour "#rrggbb" at `obj[key]`, `fallback` when it is absent.
math::Color colour(const json& obj, const char* key, math::Color fallback, const std::string& file,
                   const std::string& prefix) {
  if (!obj.contains(key)) return fallback;
  const json& v = obj[key];
  // A value that is not a text becomes an empty string, which then fails the length test with the
  // same message as a malformed colour.
  const std::string text = v.is_string() ? v.get<std::string>() : std::string();
  if (text.size() != 7 || text[0] != '#' ||
      text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    fail(file, prefix + key, "expected a colour \"#rrggbb\"");
  // The text is known to be six hex digits here, so the conversion cannot throw. For example
  // "#ff8000" gives red 1, green 128/255 or about 0.502, and blue 0.
  const unsigned long rgb = std::stoul(text.substr(1), nullptr, 16);
  auto channel = [&](int shift) { return static_cast<float>((rgb >> shift) & 0xff) / 255.0f; };
  return {channel(16), channel(8), channel(0), 1};
}

// A list of at most `most` entries, or null when the description has none.
const json* listOf(const json& j, const char* key, size_t most, const std::string& file) {
  // The returned pointer leads into the parsed document and is valid only while that document
  // lives. Null means the key is absent, which the optional lists treat as having no entries.
  if (!j.contains(key)) return nullptr;
  if (!j[key].is_array()) fail(file, key, "expected a list");
  if (j[key].size() > most)
    fail(file, key,
         std::to_string(j[key].size()) + " entries; a track has at most " + std::to_string(most));
  return &j[key];
}

// Closed Catmull-Rom spline through the control points (uniform parameter).
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
  // At t = 0 this gives p1 and at t = 1 it gives p2, so the curve passes through every control
  // point. The outer two points only shape the direction: at p1 it is half of p2 - p0, which the
  // stretch before shares, so there is no kink.
  float t2 = t * t, t3 = t2 * t;
  return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
          (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
         0.5f;
}

// Small deterministic generator so scenery stays where it was between runs.
struct Lcg {
  uint32_t s;
  float next() {
    // Unsigned arithmetic wraps at 32 bits by definition, so the series is the same on every
    // platform.
    s = s * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
};

}  // namespace

// Throws at the first bad value, so a returned description has passed every check here. Checks
// that need the finished curve, such as whether a pickup lies on the road, wait for
// TrackLayout::check().
TrackDescription TrackDescription::parse(const std::string& text, const std::string& file) {
  json j = parseJsonText(text, file);
  if (!j.is_object()) throw ContentError(file + ": expected a JSON object");
  TrackDescription d;
  d.file = file;
  if (j.contains("name")) {
    if (!j["name"].is_string()) fail(file, "name", "expected a text");
    d.name = j["name"].get<std::string>();
  }
  // Read before the points, because a point without its own width takes this one.
  d.width = number(j, "width", d.width, file, "");
  d.wallHeight = number(j, "wallHeight", d.wallHeight, file, "", false, 0.1, 20);
  d.waypointSpacing = number(j, "waypointSpacing", d.waypointSpacing, file, "");
  if (d.width < 4 || d.width > 60) fail(file, "width", "a road is between 4 and 60 units wide");
  if (d.waypointSpacing < 21 || d.waypointSpacing > 200)
    fail(file, "waypointSpacing", "waypoints sit between 21 and 200 units apart");
  // listOf() returns null for an absent key, so this test must come before its result is
  // dereferenced below.
  if (!j.contains("points") || !j["points"].is_array())
    fail(file, "points", "expected a list of points");
  const json& pts = *listOf(j, "points", MaxTrackPoints, file);
  if (pts.size() < 4) fail(file, "points", "a closed track needs at least 4 points");
  for (size_t i = 0; i < pts.size(); ++i) {
    std::string prefix = "points[" + std::to_string(i) + "].";
    if (!pts[i].is_object()) fail(file, "points[" + std::to_string(i) + "]", "expected an object");
    TrackPoint p;
    p.position.x = number(pts[i], "x", 0, file, prefix, true);
    p.position.z = number(pts[i], "z", 0, file, prefix, true);
    p.position.y = number(pts[i], "y", 0, file, prefix, false, -MaxTrackHeight, MaxTrackHeight);
    p.width = number(pts[i], "width", d.width, file, prefix);
    p.bank = number(pts[i], "bank", 0, file, prefix);
    if (p.width < 4 || p.width > 60)
      fail(file, prefix + "width", "a road is between 4 and 60 units wide");
    if (std::fabs(p.bank) > 30) fail(file, prefix + "bank", "banking stays within 30 degrees");
    // Two points in the same place would leave a stretch with almost no length and no clear
    // direction.
    if (i > 0 && math::distance(p.position, d.points.back().position) < 1.0f)
      fail(file, prefix + "x", "lies on top of the point before it");
    d.points.push_back(p);
  }
  auto list = [&](const char* key) { return listOf(j, key, MaxTrackMarks, file); };
  if (const json* pk = list("pickups"))
    for (size_t i = 0; i < pk->size(); ++i) {
      std::string prefix = std::string("pickups[") + std::to_string(i) + "].";
      TrackPickup p;
      // Reading "at" first also proves that the entry is an object, which the direct lookups of
      // other keys below depend on. The other lists follow the same order.
      p.at = number((*pk)[i], "at", 0, file, prefix, true);
      p.offset = number((*pk)[i], "offset", 0, file, prefix);
      // Both ends are allowed: 1 wraps round to the start line, the same place as 0.
      if (p.at < 0 || p.at > 1) fail(file, prefix + "at", "a lap fraction lies between 0 and 1");
      if ((*pk)[i].contains("kind")) {
        const json& k = (*pk)[i]["kind"];
        if (!k.is_string() || (k != "Turbo" && k != "Vida"))
          fail(file, prefix + "kind", "a pickup is \"Turbo\" or \"Vida\"");
        p.vida = k == "Vida";
      }
      d.pickups.push_back(p);
    }
  if (const json* tr = list("triggers"))
    for (size_t i = 0; i < tr->size(); ++i) {
      std::string prefix = std::string("triggers[") + std::to_string(i) + "].";
      TrackTrigger t;
      t.at = number((*tr)[i], "at", 0, file, prefix, true);
      t.length = number((*tr)[i], "length", t.length, file, prefix, false, 0, MaxLapLength);
      if (t.at < 0 || t.at > 1) fail(file, prefix + "at", "a lap fraction lies between 0 and 1");
      if (!(*tr)[i].contains("kind") || !(*tr)[i]["kind"].is_string())
        fail(file, prefix + "kind", "expected a text");
      t.kind = (*tr)[i]["kind"].get<std::string>();
      if (t.kind != "fallout") fail(file, prefix + "kind", "the only kind is \"fallout\"");
      // The range given to number() includes 0, so zero length needs this test of its own.
      if (!(t.length > 0)) fail(file, prefix + "length", "a zone is longer than 0");
      d.triggers.push_back(t);
    }
  if (const json* gp = list("gaps"))
    for (size_t i = 0; i < gp->size(); ++i) {
      std::string prefix = std::string("gaps[") + std::to_string(i) + "].";
      TrackGap g;
      g.at = number((*gp)[i], "at", 0, file, prefix, true);
      g.length = number((*gp)[i], "length", g.length, file, prefix, false, 0, MaxLapLength);
      if (g.at < 0 || g.at > 1) fail(file, prefix + "at", "a lap fraction lies between 0 and 1");
      if (!(g.length > 0)) fail(file, prefix + "length", "a gap is longer than 0");
      // A missing side becomes a JSON null, which equals neither word and so ends in the same
      // error. The conditional yields a temporary, and binding it to the reference keeps it alive
      // for the rest of the loop body.
      const json& side = (*gp)[i].contains("side") ? (*gp)[i]["side"] : json();
      if (side != "left" && side != "right")
        fail(file, prefix + "side", "expected \"left\" or \"right\"");
      // The sign is multiplied into the right-hand direction later, so left has to be negative.
      g.side = side == "left" ? -1 : 1;
      d.gaps.push_back(g);
    }
  if (const json* br = list("bridges"))
    for (size_t i = 0; i < br->size(); ++i) {
      std::string prefix = std::string("bridges[") + std::to_string(i) + "].";
      TrackBridge b;
      b.at = number((*br)[i], "at", 0, file, prefix, true);
      b.length = number((*br)[i], "length", b.length, file, prefix, false, 0, MaxLapLength);
      if (b.at < 0 || b.at > 1) fail(file, prefix + "at", "a lap fraction lies between 0 and 1");
      if (!(b.length > 0)) fail(file, prefix + "length", "a bridge is longer than 0");
      d.bridges.push_back(b);
    }
  if (j.contains("grid")) {
    const json& g = j["grid"];
    if (!g.is_object()) fail(file, "grid", "expected an object");
    // A row holds two slots, so the number of places on the grid is twice this.
    d.gridRows = integer(g, "rows", d.gridRows, file, "grid.", 1, 50);
    d.gridSpacing = number(g, "spacing", d.gridSpacing, file, "grid.", false, 1, 100);
    d.gridLateral = number(g, "lateral", d.gridLateral, file, "grid.", false, 0, 30);
  }
  if (j.contains("scenery")) {
    const json& s = j["scenery"];
    if (!s.is_object()) fail(file, "scenery", "expected an object");
    d.trees = integer(s, "trees", 0, file, "scenery.", 0, MaxSceneryItems);
    d.rocks = integer(s, "rocks", 0, file, "scenery.", 0, MaxSceneryItems);
    d.scenerySeed = integer(s, "seed", 1, file, "scenery.", -1000000, 1000000);
    d.sceneryMargin = number(s, "margin", d.sceneryMargin, file, "scenery.", false, 0, 100);
    d.rockScale = number(s, "rockScale", d.rockScale, file, "scenery.", false, 0.1, 10);
    d.buildings = integer(s, "buildings", 0, file, "scenery.", 0, MaxSceneryItems);
    d.lampSpacing = number(s, "lamps", 0, file, "scenery.", false, 0, 1000);
    // Zero switches the lamps off, so only values above 0 and below 10 are refused.
    if (d.lampSpacing > 0 && d.lampSpacing < 10)
      fail(file, "scenery.lamps", "lamps stand at least 10 units apart (0 for none)");
  }
  if (j.contains("look")) {
    const json& l = j["look"];
    if (!l.is_object()) fail(file, "look", "expected an object");
    d.embankment = colour(l, "embankment", d.embankment, file, "look.");
    d.dropFace = colour(l, "dropFace", d.dropFace, file, "look.");
    d.dropFloor = colour(l, "dropFloor", d.dropFloor, file, "look.");
    for (auto& [key, value] : l.items())
      if (key != "embankment" && key != "dropFace" && key != "dropFloor")
        fail(file, "look." + key, "unknown field");
  }
  // A misspelt optional field would otherwise silently leave its default in place. A new top-level
  // field must be added to this list, or every description using it is rejected.
  for (auto& [key, value] : j.items()) {
    static const char* known[] = {"name",    "width",   "wallHeight", "waypointSpacing",
                                  "points",  "pickups", "triggers",   "gaps",
                                  "bridges", "grid",    "scenery",    "look"};
    // A copy of the key: Clang 14 cannot capture a structured binding.
    if (std::find_if(std::begin(known), std::end(known),
                     [field = key](const char* k) { return field == k; }) == std::end(known))
      fail(file, key, "unknown field");
  }
  return d;
}

TrackDescription TrackDescription::load(const std::string& name) {
  std::string rel = "tracks/" + name + ".json";
  // Tested before reading, so that an empty name gets a clear message instead of a failed read of
  // "tracks/.json".
  if (name.empty()) throw ContentError(rel + ": cannot read the file (no track named)");
  return parse(readTextFile(Assets::pathOf(rel), rel), rel);
}

// Expects a description that passed parse(), with at least four points, and a positive step.
// Throws ContentError when the lap is too long or check() finds a misplaced item, so a constructed
// layout is always complete.
TrackLayout::TrackLayout(const TrackDescription& d, float step) : desc_(d) {
  const size_t n = d.points.size();
  // Dense walk along the spline, then even resampling by arc length.
  struct Dense {
    Vec3 p;
    float width, bank, s;
    size_t point;
  };
  std::vector<Dense> dense;
  // Each stretch between control points is walked as 64 short chords whose summed lengths stand in
  // for the curve's length. The spline's parameter does not advance at even speed, so it cannot be
  // used for spacing directly.
  const int sub = 64;
  float s = 0;
  for (size_t i = 0; i < n; ++i) {
    const TrackPoint& a = d.points[i];
    // The indices wrap to close the lap. With 5 points, the stretch from point 4 leads to point 0
    // and is shaped by points 3 and 1. Adding n before subtracting 1 keeps the unsigned index from
    // going below zero.
    const TrackPoint& b = d.points[(i + 1) % n];
    const Vec3& p0 = d.points[(i + n - 1) % n].position;
    const Vec3& p3 = d.points[(i + 2) % n].position;
    for (int k = 0; k < sub; ++k) {
      float t = static_cast<float>(k) / sub;
      Vec3 p = catmullRom(p0, a.position, b.position, p3, t);
      // s is the distance walked so far; the first entry stays at 0, which puts the start line on
      // the first control point.
      if (!dense.empty()) s += math::distance(p, dense.back().p);
      dense.push_back({p, a.width + (b.width - a.width) * t, a.bank + (b.bank - a.bank) * t, s, i});
    }
  }
  // The chord from the last entry back to the first is not part of s, and without it the lap would
  // come out short.
  length_ = s + math::distance(dense.back().p, dense.front().p);
  // Written as a negation so that a NaN length is refused as well.
  if (!(length_ <= MaxLapLength))
    fail(d.file, "points",
         "the lap is " + shown(length_) + " units long; a lap is at most " + shown(MaxLapLength) +
             " units (the collision tree of a longer road is not exact)");
  // The step is adjusted so that a whole number of samples fits the lap. A lap of 1003 with a step
  // of 2 gives 502 samples about 1.998 apart, so the closing segment is as long as the others.
  int count = std::max(8, static_cast<int>(std::round(length_ / step)));
  samples_.reserve(count);
  std::vector<float> banks;
  size_t j = 0;
  for (int i = 0; i < count; ++i) {
    // Targets only grow, so j never has to move back and one sweep over the dense points serves
    // all samples.
    float target = length_ * i / count;
    while (j + 1 < dense.size() && dense[j + 1].s <= target) ++j;
    const Dense& a = dense[j];
    // Past the last dense point the segment ends at the first one again, with the lap length as
    // its distance instead of 0, so the blend below still runs forwards.
    const Dense& b = j + 1 < dense.size() ? dense[j + 1]
                                          : Dense{dense.front().p, dense.front().width,
                                                  dense.front().bank, length_, dense.back().point};
    // Two dense points at the same distance would divide by zero, so the first one is taken as it
    // is.
    float f = b.s > a.s ? (target - a.s) / (b.s - a.s) : 0.0f;
    TrackSample ts;
    ts.distance = target;
    ts.centre = math::lerp(a.p, b.p, f);
    ts.width = a.width + (b.width - a.width) * f;
    ts.point = a.point;
    // Bank angles are kept aside because they can only be applied once the forward direction is
    // known, and that needs the neighbouring centres from a finished list.
    banks.push_back(a.bank + (b.bank - a.bank) * f);
    samples_.push_back(ts);
  }
  for (int i = 0; i < count; ++i) {
    TrackSample& t = samples_[i];
    // The direction comes from the samples on both sides, wrapping at the start line, which makes
    // it turn smoothly through a bend.
    Vec3 ahead = samples_[(i + 1) % count].centre - samples_[(i + count - 1) % count].centre;
    t.forward = ahead.normalized();
    // This vector is level whatever the slope; the bank is then added by turning it about the
    // forward direction.
    Vec3 levelRight = math::cross(Vec3::up(), t.forward).normalized();
    // A positive bank lowers the right-hand side of the road.
    t.right = Quat::angleAxis(-banks[i], t.forward) * levelRight;
    t.up = math::cross(t.forward, t.right).normalized();
  }
  // Must come last, since the checks call sampleAt() and gridSlots(), which read the finished
  // samples and lap length.
  check();
}

void TrackLayout::check() const {
  const std::string& file = desc_.file;
  for (size_t i = 0; i < desc_.pickups.size(); ++i) {
    const TrackPickup& p = desc_.pickups[i];
    // The road's width at the pickup itself counts, not the general one: where it is 12 wide, the
    // offset may reach 5 either way.
    float half = sampleAt(p.at * length_).width / 2 - PickupMargin;
    if (std::fabs(p.offset) > half) {
      char what[160];
      std::snprintf(what, sizeof what,
                    "lies off the road: %g from the centre, where pickups stay within %g", p.offset,
                    half);
      fail(file, "pickups[" + std::to_string(i) + "].offset", what);
    }
  }
  // Every slot the grid offers is tested, even if fewer vehicles start, because the road may
  // narrow behind the start line.
  for (int slot = 0; slot < desc_.gridRows * 2; ++slot) {
    const TrackPlace p = gridSlots(slot + 1).back();
    const TrackSample s = sampleAt(length_ - gridBack(slot));
    // Projecting on the right-hand direction measures the sideways offset alone. On a road 12 wide
    // a slot may lie up to 4.8 from the centre.
    const float off = std::fabs(math::dot(p.position - s.centre, s.right));
    if (off + GridHalfWidth > s.width / 2) {
      char what[200];
      std::snprintf(what, sizeof what,
                    "grid slot %d lies off the road: %g from the centre, where a vehicle stays "
                    "within %g",
                    slot + 1, off, s.width / 2 - GridHalfWidth);
      fail(file, "grid.lateral", what);
    }
  }
  for (size_t i = 0; i < desc_.triggers.size(); ++i) {
    const TrackTrigger& t = desc_.triggers[i];
    // falloutVolumes() looks up the same gap to learn which side the zone is on, so this test
    // guarantees that it finds one.
    if (!gapAlong(t.at * length_, t.length))
      fail(file, "triggers[" + std::to_string(i) + "].at",
           "the fall-out zone lies off the road behind a closed barrier; put it along one of the "
           "gaps, where a vehicle can leave the road");
  }
  checkCrossings();
}

bool TrackLayout::onBridge(float distance) const {
  for (const TrackBridge& b : desc_.bridges) {
    // Adding two laps keeps the value positive before the remainder is taken, so a bridge may span
    // the start line. On a lap of 1000 with a bridge at 0.95 and 100 long, distance 20 gives 1070,
    // hence 70 along the bridge.
    float into = std::fmod(distance - b.at * length_ + length_ * 2, length_);
    if (into <= b.length) return true;
  }
  return false;
}

// Compares pairs of samples that are near each other on the map but far apart along the lap, and
// throws unless a bridge separates them in height.
void TrackLayout::checkCrossings() const {
  // Both roads bring a kerb and a barrier, which makes 3.6 units on top of the two half widths.
  const float edge = 2 * (KerbWidth + WallThickness);
  float widest = 0;
  // No pair's reach exceeds one cell, so looking at a sample's own cell and the eight around it
  // finds every road that could touch it.
  for (const TrackSample& s : samples_) widest = std::max(widest, s.width);
  // Samples bucketed on a level grid as wide as two roads' reach, so only neighbours meet.
  const float cell = widest + edge;
  // Rounding down, not towards zero, keeps cells equally wide on both sides of the origin.
  auto cellOf = [&](float v) { return static_cast<int64_t>(std::floor(v / cell)); };
  // If two cells ever shared a key, that would only add candidates, which the distance test below
  // sorts out.
  auto key = [](int64_t cx, int64_t cz) { return cx * 1000003 + cz; };
  std::unordered_map<int64_t, std::vector<size_t>> cells;
  for (size_t i = 0; i < samples_.size(); ++i)
    cells[key(cellOf(samples_[i].centre.x), cellOf(samples_[i].centre.z))].push_back(i);
  for (size_t i = 0; i < samples_.size(); ++i) {
    const TrackSample& a = samples_[i];
    const int64_t cx = cellOf(a.centre.x), cz = cellOf(a.centre.z);
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dz = -1; dz <= 1; ++dz) {
        auto found = cells.find(key(cx + dx, cz + dz));
        if (found == cells.end()) continue;
        for (size_t j : found->second) {
          // Takes each pair once and ensures that b lies further along the lap than a, so the
          // difference below is positive.
          if (j <= i) continue;
          const TrackSample& b = samples_[j];
          const float reach = (a.width + b.width) / 2 + edge;
          // The shorter way round the lap: on a lap of 1000, distances 10 and 990 are 20 apart,
          // not 980.
          const float along =
              std::min(b.distance - a.distance, length_ - (b.distance - a.distance));
          // Samples that follow one another are always close, so they must be left out. For two
          // roads 12 wide the reach is 15.6, and pairs less than about 25 apart along the lap are
          // skipped.
          if (along < reach * SameBendAlong) continue;
          // Heights are left out here, so a road passing overhead is still caught and has to
          // satisfy the bridge test next.
          if (math::distance(Vec3{a.centre.x, 0, a.centre.z}, Vec3{b.centre.x, 0, b.centre.z}) >=
              reach)
            continue;
          // Being on a described bridge is not enough: the two centres must also be
          // BridgeClearance apart in height. Either of the two roads may be the one described.
          if ((onBridge(a.distance) || onBridge(b.distance)) &&
              std::fabs(a.centre.y - b.centre.y) >= BridgeClearance)
            continue;
          char what[320];
          std::snprintf(what, sizeof what,
                        "the road meets itself at lap fractions %.3f and %.3f (after points[%zu]) "
                        "with no bridge; move the points apart or describe a bridge in "
                        "\"bridges\" that lifts one part %g units over the other",
                        a.distance / length_, b.distance / length_, b.point, BridgeClearance);
          fail(desc_.file, "points[" + std::to_string(a.point) + "]", what);
        }
      }
  }
}

// Finds a gap, on either side, that contains the whole stretch, not just its start; null when
// there is none.
const TrackGap* TrackLayout::gapAlong(float from, float length) const {
  for (const TrackGap& g : desc_.gaps) {
    float start = g.at * length_;
    // Along the lap from the gap's start, so a gap over the start line works too.
    float into = std::fmod(from - start + length_ * 2, length_);
    // The small allowance absorbs rounding when a zone ends exactly where its gap does. In a gap
    // of 60, a zone starting 20 in may be 40 long but not 45.
    if (into + length <= g.length + 0.01f) return &g;
  }
  return nullptr;
}

// Mesh builders pass the middle of a segment, so a segment is wholly open or wholly closed and gap
// ends fall on sample boundaries.
bool TrackLayout::barrierOpen(int side, float distance) const {
  for (const TrackGap& g : desc_.gaps) {
    if (g.side != side) continue;
    float into = std::fmod(distance - g.at * length_ + length_ * 2, length_);
    if (into <= g.length) return true;
  }
  return false;
}

// Water and ground are single levels for the whole track, taken from its lowest centre. With that
// at 0, the water lies at -0.3 and the ground at -0.35. Each call walks all samples, so callers
// fetch the level once before their loops.
float TrackLayout::waterLevel() const {
  Vec3 lo, hi;
  bounds(lo, hi);
  // Just above the grass, which lies 0.35 below the lowest road.
  return lo.y - 0.3f;
}

float TrackLayout::groundLevel() const {
  Vec3 lo, hi;
  bounds(lo, hi);
  return lo.y - 0.35f;
}

// Accepts any distance, including negative ones and more than a lap. Centre and width are blended
// between two samples, while the directions and the control point index come from the earlier
// sample unchanged.
TrackSample TrackLayout::sampleAt(float distance) const {
  // The remainder keeps the sign of its input, so a negative distance needs one lap added.
  float d = std::fmod(distance, length_);
  if (d < 0) d += length_;
  float idx = d / length_ * samples_.size();
  // Rounding can bring the index up to the number of samples for a distance just short of a full
  // lap; the modulo turns that into the first sample.
  size_t i = static_cast<size_t>(idx) % samples_.size();
  size_t k = (i + 1) % samples_.size();
  float f = idx - std::floor(idx);
  TrackSample s = samples_[i];
  s.distance = d;
  s.centre = math::lerp(samples_[i].centre, samples_[k].centre, f);
  s.width = samples_[i].width + (samples_[k].width - samples_[i].width) * f;
  return s;
}

std::shared_ptr<Mesh> TrackLayout::roadMesh() const {
  auto m = std::make_shared<Mesh>();
  m->name = desc_.name + " road";
  MeshBuilder mb(*m);
  size_t n = samples_.size();
  for (size_t i = 0; i < n; ++i) {
    const TrackSample& a = samples_[i];
    const TrackSample& b = samples_[(i + 1) % n];
    // The closing segment ends at sample 0, whose distance is 0. Using the lap length instead
    // keeps the texture from running backwards over the whole lap within one segment. The other
    // strip meshes do the same.
    float vb = (i + 1 == n ? length_ : b.distance);
    // Texture length is measured in units of the general road width, so the pattern does not
    // stretch where a single point is wider.
    float va = a.distance / desc_.width, vbn = vb / desc_.width;
    Vec3 la = a.centre - a.right * (a.width / 2), ra = a.centre + a.right * (a.width / 2);
    Vec3 lb = b.centre - b.right * (b.width / 2), rb = b.centre + b.right * (b.width / 2);
    mb.quad(la, lb, rb, ra, a.up, {0, va}, {0, vbn}, {1, vbn}, {1, va});
  }
  return m;
}

std::shared_ptr<Mesh> TrackLayout::kerbMesh() const {
  auto m = std::make_shared<Mesh>();
  m->name = desc_.name + " kerbs";
  MeshBuilder mb(*m);
  size_t n = samples_.size();
  for (int side : {-1, 1}) {
    for (size_t i = 0; i < n; ++i) {
      const TrackSample& a = samples_[i];
      const TrackSample& b = samples_[(i + 1) % n];
      float vb = (i + 1 == n ? length_ : b.distance);
      Vec3 ia = a.centre + a.right * (side * a.width / 2), oa = ia + a.right * (side * KerbWidth);
      Vec3 ib = b.centre + b.right * (side * b.width / 2), ob = ib + b.right * (side * KerbWidth);
      // Kerbs sit a hair above the road so they never flicker against it.
      Vec3 lift = a.up * 0.02f;
      mb.quad(ia + lift, ib + lift, ob + lift, oa + lift, a.up, {a.distance / 4, 0}, {vb / 4, 0},
              {vb / 4, 1}, {a.distance / 4, 1});
    }
  }
  return m;
}

// Adds the inner face, the top and the outer face of one barrier segment. The height is measured
// straight up, not along the banked road, so barriers stand upright on a banked bend. The end
// distance is passed in because b may be the first sample again.
void TrackLayout::barrierQuads(MeshBuilder& mb, const TrackSample& a, const TrackSample& b,
                               float vb, int side) const {
  float h = desc_.wallHeight;
  float off = KerbWidth;
  Vec3 ia = a.centre + a.right * (side * (a.width / 2 + off));
  Vec3 ib = b.centre + b.right * (side * (b.width / 2 + off));
  Vec3 oa = ia + a.right * (side * WallThickness), ob = ib + b.right * (side * WallThickness);
  Vec3 up{0, 1, 0};
  // Barriers start a little below the road so banked edges leave no gap underneath.
  Vec3 down{0, -0.5f, 0};
  Vec3 inward = a.right * static_cast<float>(-side);
  float ua = a.distance / 4, ub = vb / 4;
  mb.quad(ia + down, ib + down, ib + up * h, ia + up * h, inward, {ua, 0}, {ub, 0}, {ub, 1},
          {ua, 1});
  mb.quad(ia + up * h, ib + up * h, ob + up * h, oa + up * h, up, {ua, 0.9f}, {ub, 0.9f}, {ub, 1},
          {ua, 1});
  mb.quad(oa + down, ob + down, ob + up * h, oa + up * h, -inward, {ua, 0}, {ub, 0}, {ub, 1},
          {ua, 1});
}

std::shared_ptr<Mesh> TrackLayout::barrierMesh(const std::string& name, bool inGaps) const {
  auto m = std::make_shared<Mesh>();
  m->name = desc_.name + " " + name;
  MeshBuilder mb(*m);
  size_t n = samples_.size();
  for (int side : {-1, 1}) {
    for (size_t i = 0; i < n; ++i) {
      const TrackSample& a = samples_[i];
      const TrackSample& b = samples_[(i + 1) % n];
      float vb = (i + 1 == n ? length_ : b.distance);
      // Walls and guard rails are built by the same test with opposite outcomes, so each segment
      // on each side lands in exactly one of the two meshes and together they leave no hole.
      if (barrierOpen(side, (a.distance + vb) / 2) == inGaps) barrierQuads(mb, a, b, vb, side);
    }
  }
  return m;
}

std::shared_ptr<Mesh> TrackLayout::wallMesh() const {
  return barrierMesh("barriers", false);
}

std::shared_ptr<Mesh> TrackLayout::guardMesh() const {
  return barrierMesh("guard rails", true);
}

std::shared_ptr<Mesh> TrackLayout::dropMesh() const {
  auto m = std::make_shared<Mesh>();
  m->name = desc_.name + " quay";
  MeshBuilder mb(*m);
  size_t n = samples_.size();
  const float water = waterLevel();
  for (int side : {-1, 1}) {
    for (size_t i = 0; i < n; ++i) {
      const TrackSample& a = samples_[i];
      const TrackSample& b = samples_[(i + 1) % n];
      float vb = (i + 1 == n ? length_ : b.distance);
      if (!barrierOpen(side, (a.distance + vb) / 2)) continue;
      // The quay face under the kerb's outer edge, facing the water.
      Vec3 ea = a.centre + a.right * (side * (a.width / 2 + KerbWidth));
      // The quay starts at the kerb's outer edge, where the barrier would have stood, and drops
      // vertically: only the height changes between upper and lower corners.
      Vec3 eb = b.centre + b.right * (side * (b.width / 2 + KerbWidth));
      Vec3 outward = a.right * static_cast<float>(side);
      Vec3 la{ea.x, water, ea.z}, lb{eb.x, water, eb.z};
      float ua = a.distance / 4, ub = vb / 4;
      mb.setColor(desc_.dropFace);
      mb.quad(la, ea, eb, lb, outward, {ua, 0}, {ua, 1}, {ub, 1}, {ub, 0});
      // The harbour water beyond it.
      Vec3 fa = la + Vec3{a.right.x, 0, a.right.z}.normalized() * (side * FalloutWidth * 1.5f);
      // The sideways direction is flattened first, so the sheet stays level beside a banked road.
      Vec3 fb = lb + Vec3{b.right.x, 0, b.right.z}.normalized() * (side * FalloutWidth * 1.5f);
      mb.setColor(desc_.dropFloor);
      mb.quad(la, lb, fb, fa, Vec3::up(), {0, ua}, {0, ub}, {1, ub}, {1, ua});
    }
  }
  return m;
}

std::shared_ptr<Mesh> TrackLayout::embankmentMesh() const {
  auto m = std::make_shared<Mesh>();
  m->name = desc_.name + " banks";
  MeshBuilder mb(*m);
  mb.setColor(desc_.embankment);
  const size_t n = samples_.size();
  const float ground = groundLevel();
  for (int side : {-1, 1}) {
    for (size_t i = 0; i < n; ++i) {
      const TrackSample& a = samples_[i];
      const TrackSample& b = samples_[(i + 1) % n];
      float vb = (i + 1 == n ? length_ : b.distance);
      // Open stretches get the quay and water of dropMesh() instead of a bank.
      if (barrierOpen(side, (a.distance + vb) / 2)) continue;
      // From the outer foot of the barrier down and out to the ground.
      auto foot = [&](const TrackSample& s) {
        Vec3 p = s.centre + s.right * (side * (s.width / 2 + KerbWidth + WallThickness));
        // The same 0.5 by which barriers reach below the road, so the bank meets the barrier's
        // foot.
        return Vec3{p.x, p.y - 0.5f, p.z};
      };
      auto base = [&](const TrackSample& s, Vec3 top) {
        Vec3 out = Vec3{s.right.x, 0, s.right.z}.normalized() * static_cast<float>(side);
        // The run grows with the height: a foot 10 above the ground puts the bank's base 8 further
        // out.
        return Vec3{top.x, ground, top.z} + out * ((top.y - ground) * EmbankmentRun);
      };
      Vec3 ta = foot(a), tb = foot(b);
      // A segment is skipped only when both ends are low. On a flat level lap the foot lies 0.15
      // below the ground, so no bank is built at all.
      if (ta.y - ground < 0.3f && tb.y - ground < 0.3f) continue;
      Vec3 ba = base(a, ta), bb = base(b, tb);
      Vec3 out = Vec3{a.right.x, 0, a.right.z}.normalized() * static_cast<float>(side);
      // Perpendicular to the slope, which goes 0.8 out for each unit down: (1, 0.8) and (0.8, -1)
      // have a dot product of 0.
      Vec3 front = (out + Vec3::up() * EmbankmentRun).normalized();
      float ua = a.distance / 8, ub = vb / 8;
      // Mirroring the bank to the other side would reverse the order of its corners, so the left
      // side lists them from the far end.
      if (side > 0)
        mb.quad(ba, ta, tb, bb, front, {ua, 0}, {ua, 1}, {ub, 1}, {ub, 0});
      else
        mb.quad(bb, tb, ta, ba, front, {ub, 0}, {ub, 1}, {ua, 1}, {ua, 0});
    }
  }
  return m;
}

std::vector<TrackPlace> TrackLayout::waypoints() const {
  // As with the samples, the spacing is adjusted to close the lap evenly: 1000 units at a spacing
  // of 30 give 33 waypoints about 30.3 apart.
  int count = std::max(4, static_cast<int>(std::round(length_ / desc_.waypointSpacing)));
  std::vector<TrackPlace> out;
  for (int k = 0; k < count; ++k) {
    TrackSample s = sampleAt(length_ * k / count);
    out.push_back({s.centre + Vec3{0, 1, 0}, Quat::lookRotation(s.forward, Vec3::up())});
  }
  return out;
}

std::vector<TrackPlace> TrackLayout::gridSlots(int count) const {
  std::vector<TrackPlace> out;
  for (int j = 0; j < count; ++j) {
    int column = j % 2;
    // Slots lie behind the start line, so they are counted back from the end of the lap. Even
    // slots, the first included, stand on the left and odd ones on the right.
    TrackSample s = sampleAt(length_ - gridBack(j));
    float lateral = (column == 0 ? -1.0f : 1.0f) * desc_.gridLateral;
    out.push_back({s.centre + s.right * lateral + Vec3{0, 0.8f, 0},
                   Quat::lookRotation(s.forward, Vec3::up())});
  }
  return out;
}

std::vector<TrackPlace> TrackLayout::pickupPlaces() const {
  std::vector<TrackPlace> out;
  for (const TrackPickup& p : desc_.pickups) {
    TrackSample s = sampleAt(p.at * length_);
    out.push_back({s.centre + s.right * p.offset + Vec3{0, 1, 0}, Quat::lookRotation(s.forward)});
  }
  return out;
}

std::vector<TrackVolume> TrackLayout::falloutVolumes() const {
  std::vector<TrackVolume> out;
  const float water = waterLevel();
  for (const TrackTrigger& t : desc_.triggers) {
    const TrackGap* g = gapAlong(t.at * length_, t.length);
    // The side of the volume comes from the gap, so without one there is nowhere to place it.
    if (!g) continue;
    // Short straight pieces, so the volume follows a bending edge.
    const int pieces = std::max(1, static_cast<int>(std::ceil(t.length / FalloutPiece)));
    // Rounding the number of pieces up keeps each within FalloutPiece: a zone of 40 becomes 4
    // pieces of 10, each placed by the road at its own middle.
    const float piece = t.length / static_cast<float>(pieces);
    for (int k = 0; k < pieces; ++k) {
      TrackSample s = sampleAt(t.at * length_ + piece * (static_cast<float>(k) + 0.5f));
      Vec3 across = Vec3{s.right.x, 0, s.right.z}.normalized() * static_cast<float>(g->side);
      float inner = s.width / 2 + KerbWidth + FalloutClearance;
      // The top follows the road while the bottom is common to the whole track. Since no centre
      // lies below the lowest one, the box is at least 7.3 high.
      float top = s.centre.y - FalloutDrop, bottom = water - 8;
      Vec3 centre = s.centre + across * (inner + FalloutWidth / 2);
      centre.y = (top + bottom) / 2;
      // The pieces overlap a little, so nothing falls between two of them.
      out.push_back({{centre, Quat::lookRotation(s.forward)},
                     {FalloutWidth, top - bottom, piece + FalloutPieceOverlap}});
    }
  }
  return out;
}

float TrackLayout::gridBack(int slot) const {
  int row = slot / 2, column = slot % 2;
  // The odd slot of a row stands half a spacing further back, which staggers the grid. With a
  // spacing of 10, the first four slots lie 8, 13, 18 and 23 behind the line.
  return 8.0f + row * desc_.gridSpacing + column * desc_.gridSpacing * 0.5f;
}

std::vector<TrackPlace> TrackLayout::lampPlaces() const {
  std::vector<TrackPlace> out;
  if (!(desc_.lampSpacing > 0)) return out;
  // Rounding down means lamps are never closer than asked. A spacing longer than the lap gives no
  // lamps, and the division below is then not reached.
  const int count = static_cast<int>(length_ / desc_.lampSpacing);
  for (int k = 0; k < count; ++k) {
    // Sides take turns, so the lamps stagger down a straight.
    const int side = k % 2 ? 1 : -1;
    const float at = length_ * static_cast<float>(k) / static_cast<float>(count);
    // A lamp that would stand in an open stretch is dropped, not moved, so the others keep their
    // places.
    if (barrierOpen(side, at)) continue;
    TrackSample s = sampleAt(at);
    Vec3 across = Vec3{s.right.x, 0, s.right.z}.normalized() * static_cast<float>(side);
    Vec3 p = s.centre + across * (s.width / 2 + KerbWidth + WallThickness + 0.8f);
    // Turned to face the road from whichever side it stands on.
    out.push_back({p, Quat::lookRotation(across * -1.0f)});
  }
  return out;
}

// Picks random spots beside the road and keeps those clear of the whole lap. The same seed, salt
// and track give the same places again.
std::vector<Vec3> TrackLayout::sceneryPlaces(int count, int salt, float extra) const {
  Lcg rng{static_cast<uint32_t>(desc_.scenerySeed * 7919 + salt * 104729)};
  std::vector<Vec3> out;
  const float ground = groundLevel();
  float clearance = KerbWidth + WallThickness + desc_.sceneryMargin + extra;
  // The limit of 20 tries per item ends the search on a crowded track, so fewer places than asked
  // may come back.
  for (int tries = 0; static_cast<int>(out.size()) < count && tries < count * 20; ++tries) {
    // Each try draws the distance, the side and the offset in this order; changing the order or
    // number of draws would move all the scenery.
    TrackSample s = sampleAt(rng.next() * length_);
    float side = rng.next() < 0.5f ? -1.0f : 1.0f;
    // Beyond the bank below a raised road.
    auto bank = [&](const TrackSample& t) { return (t.centre.y - ground) * EmbankmentRun; };
    float off = s.width / 2 + clearance + bank(s) + rng.next() * 45.0f;
    Vec3 p = s.centre + Vec3{s.right.x, 0, s.right.z}.normalized() * (side * off);
    bool clear = true;
    // A spot beside one stretch may lie on another, so the whole lap is tested. Every second
    // sample is enough work to halve the cost, and heights are ignored because only the distance
    // on the map matters.
    for (size_t i = 0; i < samples_.size() && clear; i += 2) {
      Vec3 d = samples_[i].centre - p;
      d.y = 0;
      clear = d.length() > samples_[i].width / 2 + clearance + bank(samples_[i]);
    }
    if (!clear) continue;
    p.y = ground;
    out.push_back(p);
  }
  return out;
}

void TrackLayout::bounds(Vec3& min, Vec3& max) const {
  // Starts from a real sample, so the box never includes the origin by accident; the constructor
  // makes at least 8. Only road centres count, not the width or the banked edges.
  min = max = samples_.front().centre;
  for (const TrackSample& s : samples_) {
    min = {std::min(min.x, s.centre.x), std::min(min.y, s.centre.y), std::min(min.z, s.centre.z)};
    max = {std::max(max.x, s.centre.x), std::max(max.y, s.centre.y), std::max(max.z, s.centre.z)};
  }
}
