#pragma once
// A race track described compactly and editable by hand (content/tracks/NAME.json): a closed
// centre line through control points, each with the road's width, banking and height, plus
// where the pickups, triggers and start grid go. TrackLayout turns it into geometry: the
// sampled centre line with its frames, the road, kerb and wall meshes, the waypoint places
// and the grid slots.
//
// Numbers are checked against the limits below; a description beyond them is rejected.
//
// {
//   "name": "Harbour Loop",
//   "width": 16,              default road width (units)
//   "wallHeight": 1.6,        height of the barriers on both sides
//   "waypointSpacing": 32,    distance between waypoints along the lap
//   "points": [{"x": 0, "z": 0, "y": 0, "width": 16, "bank": 0}, ...],   at least 4, looping
//   "pickups": [{"at": 0.25, "offset": -3, "kind": "Turbo"}],   lap fraction, sideways offset
//                                         from the centre (on the road), "Turbo" or "Vida"
//   "gaps": [{"at": 0.5, "length": 40, "side": "left"}],   openings in one barrier, where the
//                                         road's edge drops away (a quay over the water)
//   "triggers": [{"at": 0.51, "length": 30, "kind": "fallout"}],   fall-out zones, each along
//                                         a gap: the volume below the edge that a vehicle
//                                         leaving the road falls into
//   "bridges": [{"at": 0.3, "length": 80}],   stretches that may pass over or under another
//                                         part of the road, at least BridgeClearance apart in
//                                         height; anywhere else the road may not meet itself
//   "grid": {"rows": 2, "spacing": 9, "lateral": 3.5},
//   "scenery": {"trees": 120, "rocks": 30, "seed": 7, "margin": 6, "rockScale": 1,
//               "buildings": 0, "lamps": 0},   lamps: distance between street lamps (0: none)
//   "look": {"embankment": "#6b5a45", "dropFace": "#9e9a8f", "dropFloor": "#295c85"}
//                                         colours of the banks below a raised road, and of the
//                                         face and floor of the drop beyond a gap
// }

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.hpp"
#include "platform/render/Mesh.hpp"

class MeshBuilder;

// Limits of a description, so that positions stay exact in 32-bit floats, the road's collision
// tree stays exact and building the track takes a bounded time.
constexpr float WorldBound = 100000;     // Largest |x| and |z| of a control point, units.
constexpr float MaxTrackHeight = 10000;  // Largest |y| of a control point.
constexpr float MaxLapLength = 50000;    // Longest lap along the centre line.
constexpr size_t MaxTrackPoints = 2000;  // Most control points.
constexpr size_t MaxTrackMarks = 1000;   // Most pickups, gaps or triggers (each list).
constexpr int MaxSceneryItems = 2000;    // Most trees, and most rocks.
// Height between two parts of the road that pass over one another at a bridge.
constexpr float BridgeClearance = 7;

struct TrackPoint {
  math::Vec3 position;  // Control point on the centre line (y is the road height).
  float width = 16;     // Road width at this point.
  float bank = 0;       // Banking in degrees; positive tilts the road's right side down.
};

struct TrackPickup {
  float at = 0;       // Fraction of the lap from the start line, 0..1.
  float offset = 0;   // Sideways offset from the centre line (positive: right).
  bool vida = false;  // A "Vida" pickup rather than turbo.
};

// An opening in the barrier on one side, where the road's edge drops away.
struct TrackGap {
  float at = 0;       // Fraction of the lap where the opening begins.
  float length = 30;  // Length along the track.
  int side = -1;      // -1 left, +1 right (seen in the driving direction).
};

struct TrackTrigger {
  float at = 0;       // Fraction of the lap where the zone begins.
  float length = 20;  // Length along the track.
  std::string kind;   // What content attaches to it ("fallout", ...).
};

// A stretch of road that may cross over or under another part of the track.
struct TrackBridge {
  float at = 0;       // Fraction of the lap where the stretch begins.
  float length = 60;  // Length along the track.
};

struct TrackDescription {
  std::string file;  // Where it was read from, for messages.
  std::string name;
  float width = 16;
  float wallHeight = 1.6f;
  float waypointSpacing = 32;
  std::vector<TrackPoint> points;
  std::vector<TrackPickup> pickups;
  std::vector<TrackTrigger> triggers;
  std::vector<TrackGap> gaps;
  std::vector<TrackBridge> bridges;
  int gridRows = 2;
  float gridSpacing = 9;
  float gridLateral = 3.5f;
  int trees = 0;
  int rocks = 0;
  int scenerySeed = 1;
  float sceneryMargin = 6;
  float rockScale = 1;  // Size of the rocks against the default boulders.
  int buildings = 0;
  float lampSpacing = 0;  // Units between street lamps along each side; 0 for none.
  math::Color embankment{0.42f, 0.38f, 0.3f, 1};
  math::Color dropFace{0.62f, 0.6f, 0.56f, 1};
  math::Color dropFloor{0.16f, 0.36f, 0.52f, 1};

  // Reads a description; throws ContentError "FILE: field F: what" for a bad one.
  static TrackDescription parse(const std::string& text, const std::string& file);
  // Reads content/tracks/NAME.json.
  static TrackDescription load(const std::string& name);
};

// One sample of the centre line.
struct TrackSample {
  float distance = 0;  // Along the lap from the start line.
  math::Vec3 centre;   // Road centre.
  math::Vec3 forward;  // Unit direction of travel (level).
  math::Vec3 right;    // Unit sideways direction across the (banked) road.
  math::Vec3 up;       // Road normal.
  float width = 16;
  size_t point = 0;  // The control point this sample follows.
};

// A place and orientation along the track.
struct TrackPlace {
  math::Vec3 position;
  math::Quat rotation;
};

// A box along the track: centre, orientation and full size (x across, y up, z along).
struct TrackVolume {
  TrackPlace place;
  math::Vec3 size;
};

class TrackLayout {
 public:
  // Samples the closed centre line every `step` units. Throws ContentError "FILE: field F:
  // what" for a lap longer than MaxLapLength, a road that meets itself outside a bridge, grid
  // slots or pickups off the road and fall-out zones beside no gap.
  explicit TrackLayout(const TrackDescription& d, float step = 2.0f);

  const TrackDescription& description() const { return desc_; }
  // Length of one lap along the centre line.
  float length() const { return length_; }
  const std::vector<TrackSample>& samples() const { return samples_; }
  // The centre-line frame at `distance` along the lap (wraps around).
  TrackSample sampleAt(float distance) const;

  // The drivable surface: one strip across the road per sample, uv along the road.
  std::shared_ptr<Mesh> roadMesh() const;
  // Red and white kerbs along both edges (visual only).
  std::shared_ptr<Mesh> kerbMesh() const;
  // The barriers on both sides (solid inside faces and tops), uv along their length, left out
  // where a gap opens.
  std::shared_ptr<Mesh> wallMesh() const;
  // Along each gap: the quay face from the road's edge down to the water, and the water.
  std::shared_ptr<Mesh> dropMesh() const;
  // Along each gap, where the barrier would be: a rail the computer drivers keep to (the
  // builder makes it solid for them only).
  std::shared_ptr<Mesh> guardMesh() const;
  // Where the road runs above the ground: the banks from the barriers' feet down to it.
  std::shared_ptr<Mesh> embankmentMesh() const;
  // True when the barrier on `side` (-1 left, +1 right) is open `distance` along the lap.
  bool barrierOpen(int side, float distance) const;
  // Height of the water below the gaps.
  float waterLevel() const;
  // Height of the open ground around the track, a little below the lowest road.
  float groundLevel() const;

  // Waypoint places, the first on the start line, evenly spaced about waypointSpacing apart,
  // 1 unit above the road and facing along it.
  std::vector<TrackPlace> waypoints() const;
  // Start grid slots behind the start line, two abreast, the first nearest to the line.
  std::vector<TrackPlace> gridSlots(int count) const;
  // Where the pickups go.
  std::vector<TrackPlace> pickupPlaces() const;
  // The fall-out volumes of the "fallout" triggers, short pieces following the edge: beyond the
  // open edge, below the road, so a
  // vehicle on the road never touches one and a vehicle over the edge falls into it.
  std::vector<TrackVolume> falloutVolumes() const;
  // Scenery spots on the ground outside the barriers and the banks below them, `extra` units
  // further out than trees and rocks stand, deterministic for the description's seed.
  std::vector<math::Vec3> sceneryPlaces(int count, int salt, float extra = 0) const;
  // Street lamps every lampSpacing units along both sides, just outside the barriers, each
  // turned to face the road.
  std::vector<TrackPlace> lampPlaces() const;
  // Axis-aligned bounds of the road.
  void bounds(math::Vec3& min, math::Vec3& max) const;

 private:
  // The content checks that need the sampled road.
  void check() const;
  // Rejects a road that meets itself where no bridge lifts one part over the other.
  void checkCrossings() const;
  // True when `distance` along the lap lies on a bridge stretch.
  bool onBridge(float distance) const;
  // How far behind the start line grid slot `slot` (from 0) stands.
  float gridBack(int slot) const;
  // Gap beside the zone [from, from + length] along the lap, or null.
  const TrackGap* gapAlong(float from, float length) const;
  // The barrier quads of every segment outside the gaps (or, with inGaps, inside them).
  std::shared_ptr<Mesh> barrierMesh(const std::string& name, bool inGaps) const;
  // One barrier segment between samples a and b on `side`.
  void barrierQuads(MeshBuilder& mb, const TrackSample& a, const TrackSample& b, float vb,
                    int side) const;

  TrackDescription desc_;
  std::vector<TrackSample> samples_;
  float length_ = 0;
};
