#include "race/Autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "opponents/collisionOBB.hpp"
#include "opponents/enemigo.hpp"
#include "opponents/item.hpp"
#include "platform/ads_sdk/AdsModule.hpp"
#include "platform/core/Engine.hpp"
#include "race/Main.hpp"
#include "race/names.hpp"
#include "vehicle/carroprincipal.hpp"
#include "vehicle/steering_step.hpp"

namespace {

// Signed difference of two headings brought into -180 … 180 degrees.
float wrap180(float degrees) {
  return degrees - 360.0f * std::round(degrees / 360.0f);
}

// Heading, in degrees, of the level direction from `from` to `to`.
float headingTo(math::Vec3 from, math::Vec3 to) {
  return math::atan2(to.x - from.x, to.z - from.z) * math::Rad2Deg;
}

math::Vec3 level(math::Vec3 v) {
  return {v.x, 0, v.z};
}

// Where `p` falls along the level segment a-b, 0 … 1, and how far it is from it.
float projectOnSegment(math::Vec3 a, math::Vec3 b, math::Vec3 p, float& distance) {
  math::Vec3 ab = level(b - a), ap = level(p - a);
  float len2 = ab.lengthSquared();
  float t = len2 > 0 ? math::clamp01(math::dot(ap, ab) / len2) : 0.0f;
  distance = (ap - ab * t).length();
  return t;
}

// How far ahead the autopilot follows the steering it would leave behind this frame: long
// enough for a let-go steering to settle.
constexpr float SteeringHorizon = 0.5f;
// The body is turned past the point it aims at by this share of the travel heading's lag, so
// the travel heading, which trails the body, closes on it sooner.
constexpr float TravelLead = 0.5f;
constexpr float TravelLeadLimit = 20;
// Beyond this distance from the path the local search gives up and the whole path is searched.
constexpr float LostDistance = 40;
// Survival: rivals this far ahead (and a little behind) are hunted; the autopilot draws up this
// far to the side of one, and steers into it once it is no more than RamAhead in front.
constexpr float HuntAhead = 120, HuntBehind = 6, HuntSideways = 14;
constexpr float BesideOffset = 3.6f;
constexpr float RamAhead = 1.5f;
constexpr double BackOffSeconds = 0.5;
// A rival this far ahead plus a fifth of a second's travel, and nearer to the line than this
// sideways, is too close behind to keep closing on.
constexpr float RearGap = 5, RearOverlap = 2.4f;
// Aim points farther than this from the path would put the vehicle into the barriers.
constexpr float RoadReach = 6;
// Wrecks within this distance ahead and this close to the line are steered round.
constexpr float WreckAhead = 35, WreckClearance = 4;
// Length of the path's steps that the looks ahead judge the bends by.
constexpr float Step = 4;

}  // namespace

// What the engine tells the autopilot: the scenes changed or its vehicle went, so it never
// reads a vehicle that no longer exists.
struct Autopilot::Watch {
  bool stale = true;
  SceneObject* vehicle = nullptr;
};

namespace {
// The engine owns its modules; this one shares the watch with the autopilot.
struct SceneWatch : EngineModule {
  explicit SceneWatch(std::shared_ptr<Autopilot::Watch> w) : watch(std::move(w)) {}
  void scenesChanged() override { watch->stale = true; }
  void objectDestroyed(SceneObject& o) override {
    if (&o == watch->vehicle) watch->stale = true;
  }
  std::shared_ptr<Autopilot::Watch> watch;
};
}  // namespace

Autopilot::Autopilot(Engine& engine) : engine_(engine), watch_(std::make_shared<Watch>()) {
  engine_.addModule(std::make_unique<SceneWatch>(watch_));
}

Autopilot::~Autopilot() = default;

bool Autopilot::refresh() {
  // A race scene switches off the candidate vehicles that were not chosen as it starts, after
  // the first look for the player's vehicle.
  if (watch_->stale || !vehicle_ || !vehicle_->activeInTree()) {
    watch_->stale = false;
    controller_ = engine_.findComponent<carroprincipal>();
    vehicle_ = controller_ ? &controller_->sceneObject() : nullptr;
    watch_->vehicle = vehicle_;
    path_.clear();
    segmentKnown_ = false;
    if (SceneObject* root = engine_.findByPath(names::WayPointsPath))
      for (size_t i = 0; i < root->childCount(); ++i) path_.push_back(root->child(i)->position());
    segmentLength_.clear();
    lapLength_ = 0;
    for (size_t i = 0; i < path_.size(); ++i) {
      segmentLength_.push_back(level(path_[(i + 1) % path_.size()] - path_[i]).length());
      lapLength_ += segmentLength_.back();
    }
  }
  return vehicle_ && vehicle_->activeInTree() && controller_->enabled() && path_.size() >= 2;
}

size_t Autopilot::nearestSegment(math::Vec3 p) {
  const size_t n = path_.size();
  auto distanceTo = [&](size_t seg) {
    float d = 0;
    projectOnSegment(path_[seg], path_[(seg + 1) % n], p, d);
    return d;
  };
  size_t best = segment_;
  float bestDistance = std::numeric_limits<float>::max();
  if (segmentKnown_) {
    // Near the last segment first: where the path passes close to itself, the vehicle stays on
    // the part it is driving.
    for (int k = -2; k <= 5; ++k) {
      size_t seg = (segment_ + n * 2 + static_cast<size_t>(k + 2) - 2) % n;
      float d = distanceTo(seg);
      if (d < bestDistance) bestDistance = d, best = seg;
    }
  }
  if (bestDistance > LostDistance) {
    for (size_t seg = 0; seg < n; ++seg) {
      float d = distanceTo(seg);
      if (d < bestDistance) bestDistance = d, best = seg;
    }
  }
  segment_ = best;
  segmentKnown_ = true;
  return best;
}

Autopilot::OnPath Autopilot::projectOnPath(size_t seg, math::Vec3 p) const {
  const size_t n = path_.size();
  float unused = 0;
  const math::Vec3 a = path_[seg], b = path_[(seg + 1) % n];
  const float t = projectOnSegment(a, b, p, unused);
  return {seg, a + (b - a) * t, (1 - t) * segmentLength_[seg]};
}

math::Vec3 Autopilot::pointAhead(const OnPath& start, float ahead) const {
  const size_t n = path_.size();
  size_t seg = start.seg;
  float left = start.left;
  math::Vec3 from = start.from;
  // Whole segments at most once round the loop.
  for (size_t steps = 0; steps < n && ahead > left; ++steps) {
    ahead -= left;
    seg = (seg + 1) % n;
    from = path_[seg];
    left = segmentLength_[seg];
  }
  const math::Vec3 b = path_[(seg + 1) % n];
  // From a waypoint the remaining length is the segment's own.
  float len = from == path_[seg] ? segmentLength_[seg] : level(b - from).length();
  return len > 0 ? from + (b - from) * (ahead / len) : from;
}

Autopilot::StepHeadings Autopilot::stepHeadings(size_t seg, math::Vec3 p) const {
  StepHeadings steps;
  steps.start = projectOnPath(seg, p);
  steps.further = pointAhead(steps.start, Step);
  return steps;
}

float Autopilot::bendRateAhead(StepHeadings& ahead, float heading, float distance,
                               float speed) const {
  // Counted in whole steps and never beyond one lap: the distance grows with the speed, which
  // content sets (a speed of infinity would otherwise look ahead for ever).
  const float reach = std::isfinite(distance) ? std::min(distance, lapLength_) : lapLength_;
  const int steps = reach >= Step ? static_cast<int>(reach / Step) : 0;
  // Each step's far point is the next step's near one (whole steps of 4 add up exactly).
  while (static_cast<int>(ahead.headings.size()) < steps) {
    const float x = Step * static_cast<float>(ahead.headings.size() + 1);
    const math::Vec3 there = ahead.further;
    ahead.further = pointAhead(ahead.start, x + Step);
    ahead.headings.push_back(headingTo(there, ahead.further));
  }
  float worst = 0;
  for (int k = 1; k <= steps; ++k) {
    const float x = Step * static_cast<float>(k);
    float turn = std::fabs(wrap180(ahead.headings[static_cast<size_t>(k - 1)] - heading));
    // The turn has to be done by the time the vehicle is there.
    worst = std::max(worst, turn / (x / std::max(speed, 1.0f)));
  }
  return worst;
}

bool Autopilot::rivalDeadAhead(math::Vec3 p, float speed) const {
  const math::Vec3 forward = level(vehicle_->forward()).normalized();
  const math::Vec3 right{forward.z, 0, -forward.x};
  for (const enemigo* rival : engine_.findComponents<enemigo>()) {
    if (&rival->sceneObject() == vehicle_ || !rival->enabled() || rival->eliminado) continue;
    const math::Vec3 to = level(rival->sceneObject().position() - p);
    const float ahead = math::dot(to, forward), side = math::dot(to, right);
    // Within a second's closing at a fifth of the speed, and overlapping across.
    if (ahead > RamAhead && ahead < RearGap + speed * 0.2f && std::fabs(side) < RearOverlap)
      return true;
  }
  return false;
}

float Autopilot::offPath(math::Vec3 q) const {
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i < path_.size(); ++i) {
    float d = 0;
    projectOnSegment(path_[i], path_[(i + 1) % path_.size()], q, d);
    best = std::min(best, d);
  }
  return best;
}

math::Vec3 Autopilot::survivalTarget(math::Vec3 p, math::Vec3 pathTarget, bool& ramming,
                                     bool& chasing) {
  ramming = chasing = false;
  const math::Vec3 forward = level(vehicle_->forward()).normalized();
  const math::Vec3 right{forward.z, 0, -forward.x};
  const enemigo* prey = nullptr;
  float preyAhead = 0, preySide = 0, preyDistance = std::numeric_limits<float>::max();
  math::Vec3 aim = pathTarget;
  for (const enemigo* rival : engine_.findComponents<enemigo>()) {
    if (&rival->sceneObject() == vehicle_ || !rival->enabled()) continue;
    const math::Vec3 to = level(rival->sceneObject().position() - p);
    const float ahead = math::dot(to, forward), side = math::dot(to, right);
    if (rival->eliminado || rival->health <= 0) {
      // A wreck in the way: pass it on the side with more room.
      if (ahead > 0 && ahead < WreckAhead && std::fabs(side) < WreckClearance) {
        math::Vec3 pass = pathTarget + right * (side > 0 ? -WreckClearance : WreckClearance);
        if (offPath(pass) < RoadReach) aim = pass;
      }
      continue;
    }
    if (ahead < -HuntBehind || ahead > HuntAhead || std::fabs(side) > HuntSideways) continue;
    if (to.length() < preyDistance) {
      preyDistance = to.length();
      prey = rival;
      preyAhead = ahead;
      preySide = side;
    }
  }
  if (!prey) return aim;

  const SceneObject& o = prey->sceneObject();
  const math::Vec3 rivalRight = level(o.right()).normalized();
  math::Vec3 point;
  if (preyAhead > RamAhead) {
    // Draw up beside it, on the side it is already leaning to.
    const float side = preySide >= 0 ? -1.0f : 1.0f;
    point = o.position() + rivalRight * (side * BesideOffset) + level(o.forward()) * 2.0f;
    chasing = true;
  } else {
    // Level with it or ahead of it: into its side, where it takes the hit.
    point = o.position() + level(o.forward()) * 1.0f;
  }
  if (offPath(point) > RoadReach) return aim;
  ramming = true;
  return point;
}

int Autopilot::steeringKey(float headingError, float dt) const {
  if (!(dt > 0)) return 0;
  const steering_step::Steering now{carroprincipal::steeringwheel, carroprincipal::steering};
  const int frames = std::max(1, static_cast<int>(std::ceil(SteeringHorizon / dt)));
  // The turn still to come if the keys do `key` this frame and then let go, played forward
  // with the vehicle's own steering rule at this frame time, so the choice is the same whatever
  // the frame rate.
  auto cost = [&](int key) {
    steering_step::Steering s = now;
    float turn = 0;
    for (int k = 0; k < frames; ++k) {
      s = steering_step::step(s, k == 0 && key > 0, k == 0 && key < 0, dt);
      turn += steering_step::turnRate(s.steering) * dt;
      // Let go and settled at exactly zero, the steering stays there and adds no more turn.
      if (s.wheel == 0 && s.steering == 0) break;
    }
    return std::fabs(headingError - turn);
  };
  const float none = cost(0), right = cost(1), left = cost(-1);
  if (right < none && right <= left) return 1;
  if (left < none) return -1;
  return 0;
}

Autopilot::Decision Autopilot::decide() {
  Decision d;
  const carroprincipal& c = *controller_;
  const math::Vec3 p = vehicle_->position();
  const float speed = (c.speed + c.turboboost) * c.freno * 0.02f;  // World units per second.
  const size_t seg = nearestSegment(p);

  math::Vec3 target = pointAhead(seg, p, 8 + speed * 0.45f);
  const bool survival = Main::gamemode == GameType::Survival && carroprincipal::conteo < 0;
  bool chasing = false;
  if (survival) {
    // After a hit, straighten up along the path for a moment rather than shove: the sparks
    // must die down before the next hit counts anyway.
    const collisionOBB* box = vehicle_->getComponentInTree<collisionOBB>();
    if (box && box->encollision) backOffUntil_ = engine_.time.time + BackOffSeconds;
    if (engine_.time.time >= backOffUntil_) target = survivalTarget(p, target, d.ramming, chasing);
  }
  const float aim = headingTo(p, target);
  const float travelError = wrap180(aim - c.slowrotacion);
  d.headingError = wrap180(aim - carroprincipal::fakerotacion) +
                   math::clamp(travelError, -TravelLeadLimit, TravelLeadLimit) * TravelLead;
  const int key = steeringKey(d.headingError, engine_.time.frameTime);
  d.right = key > 0;
  d.left = key < 0;

  StepHeadings ahead = stepHeadings(seg, p);
  d.bendRate = bendRateAhead(ahead, c.slowrotacion, std::max(30.0f, speed * 1.6f), speed);
  d.brake = speed > 8 && (d.bendRate > brakeTurnRate || std::fabs(travelError) > 50);

  // A straight is judged by the road itself, not by the travel heading, which sways round it
  // the more the longer the frame.
  const float roadHeading = headingTo(pointAhead(seg, p, 0), pointAhead(seg, p, 4));
  if (survival && rivalDeadAhead(p, speed)) {
    // Running into the back of a rival costs energy: hold off until there is room beside it.
    d.brake = true;
    d.turbo = false;
  } else if (survival) {
    // Survival's turbo costs no energy: use it to catch the rival ahead, and on every
    // straight to find one.
    d.turbo =
        !d.brake && item::Turbo > 0 &&
        (chasing || bendRateAhead(ahead, roadHeading, std::max(40.0f, speed * 2.5f), speed) < 10);
  } else if (!d.brake && carroprincipal::conteo < 0 && item::Turbo > turboReserve) {
    float longRate = bendRateAhead(ahead, roadHeading, std::max(40.0f, speed * 2.5f), speed);
    d.turbo = longRate < 10;
  }
  return d;
}

void Autopilot::poll(uint64_t frame, InputState& state) {
  decision_ = refresh() ? decide() : Decision{};
  state.set(Key::Left, decision_.left);
  state.set(Key::Right, decision_.right);
  state.set(Key::Down, decision_.brake);
  state.set(Key::X, decision_.turbo);
  // A player closes the advertisement that follows a race, or the game would stand still under
  // it: Return, tapped so that every other frame is a fresh press.
  if (auto* ads = engine_.module<AdsModule>(); ads && ads->sdk().fullScreenAdShowing())
    if (frame % 2 == 0) state.set(Key::Return, true);
}
