/*
 * Turns a track description into the objects of a race scene when its own object is created.
 * creationStep checks the vehicles, loads the layout, checks the grid and calls build, which makes
 * the road, waypoints, grid placement, pickups, gaps and scenery in turn. The build steps read
 * their geometry from layout_, so it must be set before any of them runs. A failed check or a
 * caught exception ends in reject, which reports the problem and switches the scene off.
 */
#include "scenery/TrackBuilder.hpp"

#include <new>

#include "camera/billboard.hpp"
#include "opponents/collisionOBB.hpp"
#include "opponents/item.hpp"
#include "opponents/trigercaida.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/MeshCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshBuilder.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "race/names.hpp"
#include "scenery/TrackLayout.hpp"
#include "ui/carroseleccion.hpp"

using math::Quat;
using math::Vec3;

static const bool registered =
    registerType<TrackBuilder>("TrackBuilder", [](TypeBuilder<TrackBuilder>& t) {
      t.field("track", &TrackBuilder::track).field("grid", &TrackBuilder::grid);
      t.field("candidates", &TrackBuilder::candidates);
      t.field("roadMaterial", &TrackBuilder::roadMaterial)
          .field("kerbMaterial", &TrackBuilder::kerbMaterial);
      t.field("wallMaterial", &TrackBuilder::wallMaterial);
      t.field("groundMaterial", &TrackBuilder::groundMaterial);
      t.field("treeMaterial", &TrackBuilder::treeMaterial);
      t.field("facadeMaterial", &TrackBuilder::facadeMaterial);
      t.field("pickupPrefab", &TrackBuilder::pickupPrefab)
          .field("triggerPrefab", &TrackBuilder::triggerPrefab);
    });

// Parts that have no material field of their own pass null and so take the named default directly.
std::shared_ptr<Material> TrackBuilder::orDefault(const std::shared_ptr<Material>& m,
                                                  const char* name) {
  // A missing default is a broken content folder, not a reason for a white road.
  return m ? m : engine().assets.get<Material>(name);
}

// The two vehicle checks need nothing but the content fields, so they run before the track is
// loaded.
void TrackBuilder::creationStep() {
  if (std::string problem = vehicleWithoutBox(); !problem.empty()) {
    reject(sceneObject().path() + ": TrackBuilder: " + problem);
    return;
  }
  if (std::string problem = candidateOutOfRange(); !problem.empty()) {
    reject(sceneObject().path() + ": TrackBuilder: " + problem);
    return;
  }
  try {
    layout_ = std::make_shared<TrackLayout>(TrackDescription::load(track));
    // Needs the loaded description for the row count, and must pass before build, which indexes
    // the grid slots by vehicle.
    if (std::string problem = gridTooSmall(); !problem.empty())
      throw ContentError(layout_->description().file + ": " + problem);
    build();
  } catch (const ContentError& e) {
    // Dropped so that no layout of a rejected track stays behind.
    layout_.reset();
    reject(e.what());
  } catch (const std::bad_alloc&) {
    layout_.reset();
    // The exception carries no file name, so the message makes one from the track field.
    reject("tracks/" + track + ".json: out of memory while building the track");
  }
}

std::string TrackBuilder::gridTooSmall() const {
  // All candidates share one slot. With 5 grid vehicles and 3 candidates, 6 slots are needed; 2
  // rows give 4, so the message asks for (6 + 1) / 2 = 3 rows. Adding 1 rounds an odd count up.
  const size_t vehicles = grid.size() + (candidates.empty() ? 0 : 1);
  const size_t slots = static_cast<size_t>(layout_->description().gridRows) * 2;
  if (vehicles <= slots) return {};
  return "field \"grid.rows\": " + std::to_string(slots) + " grid slots for " +
         std::to_string(vehicles) + " vehicles; give the grid at least " +
         std::to_string((vehicles + 1) / 2) + " rows";
}

std::string TrackBuilder::candidateOutOfRange() const {
  for (size_t i = 0; i < candidates.size(); ++i) {
    const carroseleccion* pick =
        candidates[i] ? candidates[i]->getComponentInTree<carroseleccion>(true) : nullptr;
    // Null entries and vehicles without a carroseleccion pass. With 3 candidates, number 2 passes
    // and 3 is rejected. The size minus 1 in the message cannot wrap, because the loop body runs
    // only for a list that has entries.
    if (pick && pick->carronumero >= static_cast<int>(candidates.size()))
      return "field candidates[" + std::to_string(i) + "]: vehicle " + candidates[i]->path() +
             " has carronumero " + std::to_string(pick->carronumero) +
             "; the candidates are numbered from 0 to " + std::to_string(candidates.size() - 1);
  }
  return {};
}

std::string TrackBuilder::vehicleWithoutBox() const {
  // Returns the first vehicle at fault in the list, or an empty string. Null entries are skipped,
  // as they are when the vehicles are placed.
  auto check = [](const std::vector<SceneObject*>& list, const char* field) -> std::string {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] && !list[i]->getComponentInTree<collisionOBB>(true))
        return std::string("field ") + field + "[" + std::to_string(i) + "]: vehicle " +
               list[i]->path() +
               " has no collisionOBB; give it one sized to the vehicle (tamano: width, height, "
               "length)";
    return {};
  };
  // The candidates are looked at only when the grid has no problem, so one message is reported at
  // a time.
  std::string problem = check(grid, "grid");
  return problem.empty() ? check(candidates, "candidates") : problem;
}

void TrackBuilder::reject(const std::string& problem) {
  // An object outside any scene still gets its problem logged, with "?" for the scene name; there
  // are then no roots to switch off.
  Scene* scene = sceneObject().scene();
  const std::string where = "scene \"" + (scene ? scene->name : std::string("?")) + "\"";
  logError(where, "rejected: " + problem);
  // Kept on the loader as well as in the log, so other code can read why the scene was rejected.
  engine().sceneLoader().lastError = where + " rejected: " + problem;
  // Nothing of a race whose track or vehicles are broken runs.
  if (scene)
    for (auto& r : scene->roots) r->setActive(false);
}

namespace {
// Makes one object that draws the mesh. With `solid`, a collider takes the same mesh, so what is
// seen and what is hit have the same shape. The mesh pointer is therefore not moved into the
// renderer, while the material, used once, is.
SceneObject& meshObject(Engine& e, const std::string& name, std::shared_ptr<Mesh> mesh,
                        std::shared_ptr<Material> material, bool solid) {
  SceneObject& o = e.createObject(name);
  auto& r = o.addComponent<MeshRenderer>();
  r.setMesh(mesh);
  r.setSharedMaterial(std::move(material));
  if (solid) o.addComponent<MeshCollider>().setMesh(mesh);
  return o;
}
}  // namespace

void TrackBuilder::build() {
  Engine& e = engine();
  const TrackLayout& t = *layout_;

  SceneObject& road = meshObject(e, "Road", t.roadMesh(), orDefault(roadMaterial, "asphalt"), true);
  road.tag = names::RoadTag;
  road.layer = GroundLayer;
  SceneObject& kerbs = meshObject(e, "Kerbs", t.kerbMesh(), orDefault(kerbMaterial, "kerb"), true);
  // Same tag and layer as the road, so code that tests for either treats the kerbs as road.
  kerbs.tag = names::RoadTag;
  kerbs.layer = GroundLayer;
  SceneObject& walls =
      meshObject(e, "Barriers", t.wallMesh(), orDefault(wallMaterial, "barrier"), true);
  walls.tag = names::WallTag;
  meshObject(e, "Banks", t.embankmentMesh(), std::make_shared<Material>("lit"), false);

  // The path every vehicle counts its progress on; children in driving order.
  SceneObject& path = e.createObject(names::WayPoints);
  auto places = t.waypoints();
  for (size_t i = 0; i < places.size(); ++i) {
    // Names count from 1 while the index counts from 0: the first waypoint is "1". Creation order
    // gives the child order, so the loop must follow the layout's order.
    SceneObject& wp = e.createObject(std::to_string(i + 1), &path);
    wp.setPosition(places[i].position);
    wp.setRotation(places[i].rotation);
  }

  // Asks for one slot per grid entry plus one for the candidates: 5 grid vehicles and 3 candidates
  // need 6 slots, with the grid in slots 0 to 4 and every candidate in slot 5. A null grid entry
  // leaves its slot empty and does not move the others up.
  auto slots = t.gridSlots(static_cast<int>(grid.size() + (candidates.empty() ? 0 : 1)));
  auto place = [&](SceneObject* o, const TrackPlace& slot) {
    if (!o) return;
    o->setPosition(slot.position);
    o->setRotation(slot.rotation);
  };
  for (size_t i = 0; i < grid.size(); ++i) place(grid[i], slots[i]);
  // With no candidates the loop body never runs, so back() is not called on a list that may be
  // empty.
  for (SceneObject* c : candidates) place(c, slots.back());

  buildPickups();
  buildGaps();
  buildScenery();
}

void TrackBuilder::buildPickups() {
  Engine& e = engine();
  const TrackLayout& t = *layout_;
  // The places and the description's pickups are read with the same index below, so both lists
  // must keep the same order and length.
  auto places = t.pickupPlaces();
  for (size_t i = 0; i < places.size(); ++i) {
    SceneObject* o = nullptr;
    if (!pickupPrefab.empty()) {
      o = &e.sceneLoader().instantiatePrefab(pickupPrefab);
    } else {
      // A glowing orb that always faces the camera.
      o = &e.createObject("Pickup");
      o->addComponent<item>();
      SceneObject& sprite = e.createObject("Sprite", o);
      sprite.setLocalScale({1.8f, 1.8f, 1.8f});
      sprite.addComponent<billboard>();
      auto& r = sprite.addComponent<MeshRenderer>();
      r.setMesh(e.assets.get<Mesh>("quad_double"));
      r.setSharedMaterial(orDefault(nullptr, "pickup"));
    }
    // Shared by both branches, so a prefab and a built orb are placed alike.
    o->setPosition(places[i].position);
    o->setRotation(places[i].rotation);
    // The track's choice replaces whatever type a prefab brings; a prefab without an item is
    // placed and otherwise left alone.
    if (item* pickup = o->getComponentInTree<item>(true))
      pickup->tipo = t.description().pickups[i].vida ? itemType::Vida : itemType::Turbo;
  }
}

void TrackBuilder::buildGaps() {
  Engine& e = engine();
  const TrackLayout& t = *layout_;
  if (t.description().gaps.empty()) return;

  // The road's edge drops away where the barrier opens.
  meshObject(e, "Quay", t.dropMesh(), orDefault(nullptr, "quay"), false);

  // The computer drivers keep to the quay's edge: a rail only they meet.
  SceneObject& guard = e.createObject("GuardRails");
  // This object has a collider but no renderer, so the rail is not drawn.
  guard.tag = names::WallTag;
  guard.layer = GuardLayer;
  guard.addComponent<MeshCollider>().setMesh(t.guardMesh());
  Physics& physics = Physics::of(e);
  // Collision is switched off per layer, not per vehicle: anything on a candidate's layer passes
  // through the rail. Vehicles that the rail should stop must therefore be on another layer.
  for (SceneObject* c : candidates)
    if (c) physics.setLayersCollide(GuardLayer, c->layer, false);

  for (const TrackVolume& v : t.falloutVolumes()) {
    SceneObject* o = nullptr;
    if (!triggerPrefab.empty()) {
      o = &e.sceneLoader().instantiatePrefab(triggerPrefab);
    } else {
      o = &e.createObject("FallOut");
      o->addComponent<BoxCollider>().isTrigger = true;
      o->addComponent<trigercaida>();
    }
    o->setPosition(v.place.position);
    o->setRotation(v.place.rotation);
    // The layout's size becomes the object's scale, replacing any root scale a trigger prefab came
    // with.
    o->setLocalScale(v.size);
  }
}

void TrackBuilder::buildScenery() {
  buildGround();
  buildStartArch();
  buildLamps();
  buildTrees();
  buildRocks();
  buildBuildings();
}

void TrackBuilder::buildGround() {
  Engine& e = engine();
  const TrackLayout& t = *layout_;
  Vec3 lo, hi;
  t.bounds(lo, hi);

  // Grass far beyond the barriers, a little below the road so it never shows through it.
  SceneObject& ground = meshObject(e, "Ground", e.assets.get<Mesh>("ground"),
                                   orDefault(groundMaterial, "grass"), false);
  ground.setPosition({(lo.x + hi.x) / 2, t.groundLevel(), (lo.z + hi.z) / 2});
  // The longer side sets both directions, so the ground is scaled evenly. Bounds of 600 by 300
  // give 600 / 2 + 400 = 700 for x and z.
  float half = std::max(hi.x - lo.x, hi.z - lo.z) / 2 + 400;
  ground.setLocalScale({half, 1, half});
}

void TrackBuilder::buildStartArch() {
  Engine& e = engine();
  const TrackLayout& t = *layout_;
  // Over the line: two posts and the banner.
  TrackSample s0 = t.sampleAt(0);
  auto archMesh = std::make_shared<Mesh>();
  MeshBuilder b(*archMesh);
  // Measured from the centre line to a post: a road 10 wide puts the posts 5 + 2.2 = 7.2 to each
  // side.
  float span = s0.width / 2 + 2.2f, top = 7.0f;
  b.setColor({0.85f, 0.85f, 0.88f, 1});
  // The posts are built around the origin with x across the road; the object's position and
  // rotation then bring them to the line.
  for (float side : {-1.0f, 1.0f})
    b.block(0, {side * span - 0.35f, -0.35f}, {side * span + 0.35f, 0.35f}, top + 1.6f,
            {side * span - 0.3f, -0.3f}, {side * span + 0.3f, 0.3f});
  SceneObject& arch = e.createObject("StartArch");
  arch.setPosition(s0.centre);
  arch.setRotation(Quat::lookRotation(s0.forward));
  auto& archRenderer = arch.addComponent<MeshRenderer>();
  archRenderer.setMesh(archMesh);
  archRenderer.setSharedMaterial(orDefault(nullptr, "arch_posts"));
  SceneObject& banner = e.createObject("Banner", &arch);
  // The posts end at 7 + 1.6 = 8.6, so a centre at 7.8 lies halfway between `top` and the post
  // ends. The banner is a child of the arch and moves and turns with it.
  banner.setLocalPosition({0, top + 0.8f, 0});
  banner.setLocalScale({span * 2, 1.6f, 1});
  auto& bannerRenderer = banner.addComponent<MeshRenderer>();
  bannerRenderer.setMesh(e.assets.get<Mesh>("quad_double"));
  bannerRenderer.setSharedMaterial(orDefault(nullptr, "startarch"));
}

void TrackBuilder::buildTrees() {
  const TrackLayout& t = *layout_;
  const TrackDescription& d = t.description();
  // Two crossed pictures each, so they have body from every side.
  auto treeMesh = std::make_shared<Mesh>();
  MeshBuilder tb(*treeMesh);
  int n = 0;
  for (Vec3 p : t.sceneryPlaces(d.trees, 1)) {
    // The height varies by index, not by a random draw, so the same places give the same trees: 5,
    // 7, 9, 6 and 8 units, then again from 5.
    float size = 5.0f + static_cast<float>((n++ * 37) % 5);
    float w = size * 0.5f;
    for (Vec3 dir : {Vec3{1, 0, 0}, Vec3{0, 0, 1}}) {
      Vec3 a = p - dir * (w / 2), c = p + dir * (w / 2);
      Vec3 front = math::cross(Vec3::up(), dir);
      tb.quad(a, a + Vec3{0, size, 0}, c + Vec3{0, size, 0}, c, front, {0, 0}, {0, 1}, {1, 1},
              {1, 0});
      // The back of the same picture: the corners run the other way and the normal is negated,
      // while each corner keeps its texture coordinate.
      tb.quad(c, c + Vec3{0, size, 0}, a + Vec3{0, size, 0}, a, -front, {1, 0}, {1, 1}, {0, 1},
              {0, 0});
    }
  }
  // All trees share one mesh and one object; with no places, no object is made.
  if (!treeMesh->positions.empty()) {
    SceneObject& trees = engine().createObject("Trees");
    auto& r = trees.addComponent<MeshRenderer>();
    r.setMesh(treeMesh);
    r.setSharedMaterial(orDefault(treeMaterial, "tree"));
  }
}

void TrackBuilder::buildRocks() {
  const TrackLayout& t = *layout_;
  const TrackDescription& d = t.description();
  // Squat tapered blocks in greys.
  auto rockMesh = std::make_shared<Mesh>();
  MeshBuilder rb(*rockMesh);
  int n = 0;
  // The last argument is the growth of the largest half width, 2.6, under rockScale: a scale of 2
  // makes it 5.2 and passes 2.6, a scale of 1 passes 0.
  for (Vec3 p : t.sceneryPlaces(d.rocks, 2, 2.6f * (d.rockScale - 1))) {
    // Half width and grey follow from the index, so they repeat from build to build. Before
    // scaling, the half width runs from 0.8 to 2.6: index 0 gives 0.8, and index 1 gives 0.8 + 4 *
    // 0.3 = 2. The grey runs from 0.42 to 0.6.
    float r = (0.8f + static_cast<float>((n * 53) % 7) * 0.3f) * d.rockScale,
          g = 0.42f + static_cast<float>(n % 4) * 0.06f;
    ++n;
    rb.setColor({g, g * 0.97f, g * 0.92f, 1});
    // The top is smaller than the base and set off its centre, which gives the block uneven
    // slopes.
    rb.block(p.y, {p.x - r, p.z - r * 0.8f}, {p.x + r, p.z + r * 0.8f}, p.y + r * 1.1f,
             {p.x - r * 0.45f, p.z - r * 0.3f}, {p.x + r * 0.3f, p.z + r * 0.45f});
  }
  if (!rockMesh->positions.empty()) {
    SceneObject& rocks = engine().createObject("Rocks");
    auto& r = rocks.addComponent<MeshRenderer>();
    r.setMesh(rockMesh);
    r.setSharedMaterial(std::make_shared<Material>("lit"));
  }
}

void TrackBuilder::buildLamps() {
  const TrackLayout& t = *layout_;
  auto places = t.lampPlaces();
  if (places.empty()) return;
  // A grey post with an arm over the barrier, and a glowing head at its end.
  auto postMesh = std::make_shared<Mesh>(), headMesh = std::make_shared<Mesh>();
  // Posts and heads go into separate meshes because they are drawn with different materials.
  MeshBuilder pb(*postMesh), hb(*headMesh);
  pb.setColor({0.35f, 0.37f, 0.4f, 1});
  constexpr float Height = 8, Arm = 2.2f;
  for (const TrackPlace& lamp : places) {
    const Vec3 p = lamp.position, in = lamp.rotation * Vec3::forward();
    // Starts half a unit below the lamp's place, so the foot reaches into the ground.
    pb.block(p.y - 0.5f, {p.x - 0.15f, p.z - 0.15f}, {p.x + 0.15f, p.z + 0.15f}, p.y + Height,
             {p.x - 0.12f, p.z - 0.12f}, {p.x + 0.12f, p.z + 0.12f});
    const Vec3 h = p + in * Arm;
    // The arm may point towards lower x or z, so min and max put the box corners in order. A post
    // at x 10 with an arm along negative x ends at 7.8, and the box runs from 7.7 to 10.1.
    pb.block(p.y + Height - 0.15f, {std::min(p.x, h.x) - 0.1f, std::min(p.z, h.z) - 0.1f},
             {std::max(p.x, h.x) + 0.1f, std::max(p.z, h.z) + 0.1f}, p.y + Height + 0.05f,
             {std::min(p.x, h.x) - 0.1f, std::min(p.z, h.z) - 0.1f},
             {std::max(p.x, h.x) + 0.1f, std::max(p.z, h.z) + 0.1f});
    // The head's top, 7.9 above the foot, lies above the arm's underside at 7.85, so the two
    // overlap without a gap.
    hb.block(p.y + Height - 0.45f, {h.x - 0.45f, h.z - 0.45f}, {h.x + 0.45f, h.z + 0.45f},
             p.y + Height - 0.1f, {h.x - 0.35f, h.z - 0.35f}, {h.x + 0.35f, h.z + 0.35f});
  }
  meshObject(engine(), "LampPosts", postMesh, std::make_shared<Material>("lit"), false);
  meshObject(engine(), "LampHeads", headMesh, orDefault(nullptr, "lamp"), false);
}

void TrackBuilder::buildBuildings() {
  const TrackLayout& t = *layout_;
  const TrackDescription& d = t.description();
  if (d.buildings == 0) return;
  // Blocks of offices and flats: four walls of windows and a flat roof, in storeys of 4 units.
  auto walls = std::make_shared<Mesh>(), roofs = std::make_shared<Mesh>();
  MeshBuilder wb(*walls), rb(*roofs);
  rb.setColor({0.16f, 0.16f, 0.19f, 1});
  constexpr float Storey = 4, Bay = 4, MaxHalf = 10;
  int n = 0;
  // MaxHalf must not be less than the largest half side below, 5 + 5 = 10. Times 1.5 it gives 15,
  // just over the 14.1 from the centre to the corner of a 20 by 20 block.
  for (Vec3 p : t.sceneryPlaces(d.buildings, 3, MaxHalf * 1.5f)) {
    const float hx = 5 + static_cast<float>((n * 29) % 6),
                hz = 5 + static_cast<float>((n * 17) % 6);
    // Whole storeys, from 4 to 15: index 0 gives 4 storeys and 16 units, index 1 gives 4 + 5 = 9
    // storeys and 36 units.
    const float h = Storey * static_cast<float>(4 + (n * 41) % 12);
    ++n;
    const Vec3 c[4] = {{p.x - hx, p.y, p.z - hz},
                       {p.x + hx, p.y, p.z - hz},
                       {p.x + hx, p.y, p.z + hz},
                       {p.x - hx, p.y, p.z + hz}};
    const Vec3 up{0, h, 0};
    for (int k = 0; k < 4; ++k) {
      const Vec3 a = c[k], b = c[(k + 1) % 4];
      // The corners go round the block in one direction, so this normal points outwards on all
      // four sides: for the first wall, along positive x, it comes out as negative z.
      const Vec3 front = math::cross(b - a, Vec3::up()).normalized() * -1.0f;
      // One texture unit covers a bay of 4 by 4 units: a wall 20 wide and 36 high gets u = 5 and v
      // = 9.
      const float u = math::distance(a, b) / Bay, v = h / Storey;
      wb.quad(a, a + up, b + up, b, front, {0, 0}, {0, v}, {u, v}, {u, 0});
    }
    // Takes the corners in the opposite order to the walls, so that the face's winding agrees with
    // its upward normal.
    rb.quad(c[0] + up, c[3] + up, c[2] + up, c[1] + up, Vec3::up());
  }
  meshObject(engine(), "Buildings", walls, orDefault(facadeMaterial, "facade"), false);
  meshObject(engine(), "Roofs", roofs, std::make_shared<Material>("lit"), false);
}
