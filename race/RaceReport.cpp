/*
 * Samples the race once a frame from beforeGuiPass and turns what it saw into one JSON object.
 * Set-up waits until tagged vehicles exist; from then on each frame runs watch for every vehicle,
 * updates the player's pickups, takedowns and reserve, and checks for the end last. Contacts
 * arrive through a ContactCounter on each vehicle, which watch reads and clears. Once endFrame_ is
 * set the standings freeze, while lap and finish times go on.
 */
#include "race/RaceReport.hpp"

#include <algorithm>
#include <cmath>

#include "opponents/enemigo.hpp"
#include "opponents/item.hpp"
#include "platform/store/SavedStore.hpp"
#include "race/Main.hpp"
#include "race/names.hpp"
#include "ui/Finish.hpp"
#include "vehicle/carroprincipal.hpp"

// Adds up contacts between two looks; watch turns the totals into contact episodes and resets
// them. The tag is tested first, so a wall-tagged character capsule counts as wall.
class RaceReport::ContactCounter : public Component {
 public:
  int wallHits = 0, vehicleHits = 0;  // Reports since the report last looked.
  void onCapsuleContact(const CapsuleContact& hit) override {
    if (hit.tag == names::WallTag)
      ++wallHits;
    else if (hit.tag == names::VehicleTag || hit.isCharacterCapsule)
      ++vehicleHits;
  }
};

namespace {

const char* modeName(GameType mode) {
  switch (mode) {
    case GameType::Circuito:
      return "Circuito";
    case GameType::Survival:
      return "Survival";
    case GameType::Sprint:
      return "Sprint";
    case GameType::Eliminacion:
      return "Eliminacion";
    case GameType::Tiempo:
      return "Tiempo";
    case GameType::SprintTiempo:
      return "SprintTiempo";
    case GameType::Drift:
      return "Drift";
    case GameType::Velocidad:
      return "Velocidad";
  }
  return "?";
}

// Readable figures: game times to the millisecond, the rest to four places.
double rounded(double v, double scale) {
  // The scale is ten to the number of places kept: 48.9376 with 1e3 becomes 48938 / 1000 = 48.938.
  return std::round(v * scale) / scale;
}

// A frame's move this long or more is a put-back on the track, not driving.
constexpr double TeleportSpeed = 400;

}  // namespace

RaceReport::RaceReport(Engine& engine) : engine_(engine) {}

RaceReport::~RaceReport() = default;

// Tried again each frame until a tagged vehicle exists, then not again, because found_ is set. The
// current item::taken and item::Turbo are noted so that only later changes count.
void RaceReport::findVehicles() {
  std::vector<SceneObject*> found = engine_.findAllWithTag(names::VehicleTag);
  if (found.empty()) return;
  found_ = true;
  if (Scene* s = engine_.activeScene()) scene_ = s->name;
  finish_ = engine_.findComponent<Finish>();
  pickupsBefore_ = item::taken;
  lastTurbo_ = item::Turbo;
  for (SceneObject* o : found) {
    Vehicle v;
    v.object = o;
    v.name = o->name;
    v.player = o->getComponent<carroprincipal>() != nullptr;
    v.counter = &o->addComponent<ContactCounter>();
    v.lastPosition = o->position();
    vehicles_.push_back(v);
  }
}

float RaceReport::progress(const Vehicle& v) const {
  if (v.player) return v.object->getComponent<carroprincipal>()->puntoreal;
  enemigo* driver = v.object->getComponent<enemigo>();
  return driver ? driver->puntoreal : 0.0f;
}

// A vehicle with neither controller leaves both outputs untouched, which is why watch fills them
// with the last known values first.
void RaceReport::standing(const Vehicle& v, int32_t& lap, int32_t& place) const {
  if (v.player) {
    // The player's counters stop at the hand-over, on the result of the race.
    lap = carroprincipal::lap;
    place = v.object->getComponent<carroprincipal>()->posicion;
  } else if (enemigo* driver = v.object->getComponent<enemigo>()) {
    lap = driver->lap;
    place = driver->posicion;
  }
}

void RaceReport::watch(Vehicle& v, double now, float dt) {
  if (!v.object) return;
  int32_t lap = v.maxLap, place = v.place;
  standing(v, lap, place);
  // A lap counts when the counter reaches a value it never had: driving the wrong way over the
  // line and back (as from a grid before the line) times nothing.
  if (lap > v.maxLap) {
    // A counter that rises before the start hold ends raises maxLap but records no time, as there
    // is no start to measure from.
    if (startTime_ >= 0) {
      v.lapSeconds.push_back(now - v.lastLapMark);
      v.lastLapMark = now;
    }
    v.maxLap = lap;
    // maxLap starts at 1, so completed laps are maxLap - 1: with three laps to race, reaching 4
    // sets the finish time, once.
    if (v.maxLap - 1 == Main::lapsS && v.finishSeconds < 0 && startTime_ >= 0)
      v.finishSeconds = now - startTime_;
  }
  // After the end only the lap times go on: the others are the result of the race.
  if (ended()) return;
  v.place = place;
  v.lapsAtEnd = std::max(0, v.maxLap - 1);
  v.progress = progress(v);
  if (!v.player)
    if (enemigo* driver = v.object->getComponent<enemigo>()) v.health = driver->health;

  if (v.counter) {
    bool wall = v.counter->wallHits > 0, other = v.counter->vehicleHits > 0;
    // Counts a contact when touching begins, not on each frame it lasts: 30 frames along a wall
    // add one contact but 30 frame times to wallSeconds.
    if (wall && !v.touchingWall) ++v.wallContacts;
    if (other && !v.touchingVehicle) ++v.vehicleContacts;
    if (wall) v.wallSeconds += dt;
    v.touchingWall = wall;
    v.touchingVehicle = other;
    v.counter->wallHits = v.counter->vehicleHits = 0;
  }

  if (v.player) {
    if (carroprincipal::choquefuerte && !v.crashing) ++v.hardCrashes;
    v.crashing = carroprincipal::choquefuerte;
  }

  math::Vec3 p = v.object->position();
  math::Vec3 moved{p.x - v.lastPosition.x, 0, p.z - v.lastPosition.z};
  v.lastPosition = p;
  if (startTime_ >= 0 && dt > 0) {
    double speed = moved.length() / dt;
    // A move of 10 units in 0.02 s is 500 units per second, so it enters neither figure;
    // lastPosition has already moved on, so the next frame measures from the new spot.
    if (speed < TeleportSpeed) {
      v.topSpeed = std::max(v.topSpeed, speed);
      v.distance += moved.length();
    }
  }
}

void RaceReport::beforeGuiPass() {
  ++frames_;
  if (!found_) findVehicles();
  if (!found_) return;
  const double now = engine_.time.time;
  // The lap marks must be set before the watch calls below, so that first laps are measured from
  // the end of the hold and not from time 0.
  if (startTime_ < 0 && carroprincipal::conteo < 0) {
    startTime_ = now;
    for (Vehicle& v : vehicles_) v.lastLapMark = now;
  }
  for (Vehicle& v : vehicles_) watch(v, now, engine_.time.frameTime);
  if (!ended()) {
    pickups_ = item::taken - pickupsBefore_;
    takedowns_ = Main::enemigoseliminados;
    energy_ = item::Turbo;
    // Outside survival only the turbo key lowers the reserve.
    if (Main::gamemode != GameType::Survival && item::Turbo < lastTurbo_)
      turboUsed_ += lastTurbo_ - item::Turbo;
    // Follows rises too, so a refill is not counted as use: 40 to 65 adds nothing, then 65 to 60.5
    // adds 4.5.
    lastTurbo_ = item::Turbo;
  }

  // Checked after the vehicles, so the frame on which the race ends still enters the standings.
  // Finish::win is copied here, and later changes to it do not reach the report.
  if (!ended() && (Main::terminado || (finish_ && finish_->enabled()))) {
    endFrame_ = engine_.time.frameCount;
    endTime_ = now;
    win_ = Finish::win;
  }
}

// Clears the pointers into the object but keeps the Vehicle entry, so json() still lists its last
// figures.
void RaceReport::objectDestroyed(SceneObject& object) {
  if (finish_ && &finish_->sceneObject() == &object) finish_ = nullptr;
  for (Vehicle& v : vehicles_)
    if (v.object == &object) {
      v.object = nullptr;
      v.counter = nullptr;
    }
}

nlohmann::json RaceReport::json() const {
  nlohmann::json r = nlohmann::json::object();
  r["scene"] = scene_;
  r["mode"] = modeName(Main::gamemode);
  r["frames"] = frames_;
  r["ended"] = ended();
  r["win"] = ended() && win_;
  r["laps_to_race"] = Main::lapsS;
  // Turns the stored value back into the difficulty: 0.65 gives 0.35, with the float's stray
  // digits rounded off.
  r["difficulty"] = rounded(1.0 - Main::dificultadS, 1e4);
  // Without an end the present time serves, so a run that was stopped still gets a race time and
  // average speeds.
  const double last = ended() ? endTime_ : engine_.time.time;
  const double raced = startTime_ >= 0 ? last - startTime_ : 0.0;
  r["race_seconds"] = rounded(raced, 1e3);
  r["end_frame"] = ended() ? nlohmann::json(endFrame_) : nlohmann::json(nullptr);
  // The won tracks as saved now: a won race shows the bit it added.
  r["completa"] = engine_.store().getInt(names::Completa, names::CompletaDefault);
  nlohmann::json list = nlohmann::json::array();
  for (const Vehicle& v : vehicles_) {
    nlohmann::json e = nlohmann::json::object();
    e["name"] = v.name;
    e["player"] = v.player;
    e["laps"] = v.lapsAtEnd;
    e["place"] = v.place;
    e["progress"] = rounded(v.progress, 1e3);
    nlohmann::json laps = nlohmann::json::array();
    for (double s : v.lapSeconds) laps.push_back(rounded(s, 1e3));
    // An empty list has no smallest element to dereference, so a vehicle without a timed lap gets
    // null.
    e["best_lap_seconds"] =
        v.lapSeconds.empty()
            ? nlohmann::json(nullptr)
            : nlohmann::json(
                  rounded(*std::min_element(v.lapSeconds.begin(), v.lapSeconds.end()), 1e3));
    e["lap_seconds"] = laps;
    e["finish_seconds"] =
        v.finishSeconds >= 0 ? nlohmann::json(rounded(v.finishSeconds, 1e3)) : nullptr;
    e["wall_contacts"] = v.wallContacts;
    e["wall_seconds"] = rounded(v.wallSeconds, 1e3);
    e["vehicle_contacts"] = v.vehicleContacts;
    e["hard_crashes"] = v.hardCrashes;
    e["top_speed"] = rounded(v.topSpeed, 1e2);
    e["average_speed"] = raced > 0 ? rounded(v.distance / raced, 1e2) : 0.0;
    const bool survival = Main::gamemode == GameType::Survival;
    if (v.player) {
      e["pickups"] = pickups_;
      e["takedowns"] = takedowns_;
      if (survival)
        e["energy"] = rounded(energy_, 1e2);
      else
        e["turbo_used"] = rounded(turboUsed_, 1e2);
    } else if (survival) {
      e["health"] = rounded(v.health, 1e2);
    }
    list.push_back(e);
  }
  r["vehicles"] = list;
  return r;
}
