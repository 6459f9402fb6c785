#pragma once
// Builds a race track into its scene when the scene loads, from a track description
// (content/tracks/NAME.json, see TrackLayout): the road tagged "calle" on the ground layer,
// barriers tagged "borde" on both sides, the waypoint path "/_WayPoints" with children "1" ...
// "N", the start grid (the listed vehicles are put on it), the pickups, the gaps in the barrier
// with the drop and the fall-out volumes below it, the banks below a raised road, the start
// arch, the ground, the street lamps and the trees, rocks and buildings around the track. A bad
// description, or a listed vehicle without a contact box (collisionOBB), a candidate numbered
// beyond the candidates (carroseleccion) or a missing material or mesh, rejects the race scene with
// one error line.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"

class SceneObject;
class Material;
class TrackLayout;

class TrackBuilder : public Script {
 public:
  std::string track;                       // Description name under content/tracks/.
  std::vector<SceneObject*> grid;          // Vehicles put on the start grid, pole first.
  std::vector<SceneObject*> candidates;    // The player's candidate vehicles: all share the
                                           // slot behind the grid (only one stays in the race).
  std::shared_ptr<Material> roadMaterial;  // Defaults: the "asphalt", "kerb", "barrier",
  std::shared_ptr<Material> kerbMaterial;  // "grass" and "tree" materials.
  std::shared_ptr<Material> wallMaterial;
  std::shared_ptr<Material> groundMaterial;
  std::shared_ptr<Material> treeMaterial;
  std::shared_ptr<Material> facadeMaterial;  // Default "facade": the buildings' walls.
  std::string pickupPrefab;   // Prefab placed at each pickup place (default: built here).
  std::string triggerPrefab;  // Prefab stretched over each fall-out volume (default: built here).

  static constexpr int GroundLayer = 12;  // Drivable surfaces; the opponents' shadow rays see it.
  // The rails along the gaps: the opponents' probes see them and their capsules meet them; the
  // player's candidate vehicles pass through.
  static constexpr int GuardLayer = 10;

  void creationStep() override;

  // The layout of the built track (null before creationStep or after a bad description).
  const TrackLayout* layout() const { return layout_.get(); }

 private:
  void build();
  // The first listed vehicle without a contact box, as "field grid[i]: ..."; empty when all
  // have one.
  std::string vehicleWithoutBox() const;
  // "field grid.rows: ..." when the description's grid holds fewer slots than the race has
  // vehicles; empty when they all fit.
  std::string gridTooSmall() const;
  // The first candidate whose carronumero names no candidate, as "field candidates[i]: ...";
  // empty when all are in range.
  std::string candidateOutOfRange() const;
  // Rejects the race scene: one error line naming it, the loader's last error, objects off.
  void reject(const std::string& problem);
  void buildPickups();
  void buildGaps();
  // The scenery around the track: the steps below, in this order.
  void buildScenery();
  void buildGround();
  void buildStartArch();
  void buildLamps();
  void buildTrees();
  void buildRocks();
  void buildBuildings();
  std::shared_ptr<Material> orDefault(const std::shared_ptr<Material>& m, const char* name);
  std::shared_ptr<TrackLayout> layout_;
};
