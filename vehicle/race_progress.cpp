#include "vehicle/race_progress.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/core/log.hpp"
#include "race/names.hpp"

namespace race_progress {

std::string pathProblem(const SceneObject* root) {
  if (!root) return names::WayPointsPath + ": there is no waypoint path";
  if (root->childCount() == 0) return root->path() + ": the waypoint path has no waypoints";
  for (size_t i = 0; i < root->childCount(); ++i) {
    const SceneObject& wp = *root->child(i);
    std::string expected = std::to_string(i + 1);
    if (wp.name != expected)
      return wp.path() + ": waypoint " + std::to_string(i + 1) + " of " +
             std::to_string(root->childCount()) + " must be named \"" + expected +
             "\" (waypoints are named 1 to N in child order)";
  }
  return {};
}

bool acceptPath(Component& script, const SceneObject* root) {
  Scene* scene = root ? root->scene() : script.sceneObject().scene();
  const std::string where = "scene \"" + (scene ? scene->name : std::string("?")) + "\"";
  if (!root) {
    // A scene without any path is not a race (a test track, a showroom): the vehicle drives
    // but counts nothing.
    logError(where, "no waypoint path " + names::WayPointsPath + "; " +
                        script.sceneObject().path() + " counts no progress");
    return false;
  }
  std::string problem = pathProblem(root);
  if (problem.empty()) return true;
  logError(where, "rejected: " + problem);
  script.engine().sceneLoader().lastError = where + " rejected: " + problem;
  // Nothing of a race that cannot count its progress runs: the scene's objects go dormant.
  if (scene)
    for (auto& r : scene->roots) r->setActive(false);
  return false;
}

void waypointPositions(const SceneObject& root, PathPoints& points) {
  const size_t n = root.childCount();
  const uint64_t version = root.transformVersion();
  const bool rootKept =
      points.root == &root && points.rootVersion == version && points.world.size() == n;
  if (rootKept && points.childrenVersion == root.childrenVersion()) return;
  points.childrenVersion = root.childrenVersion();
  if (!rootKept) {
    points.root = &root;
    points.rootVersion = version;
    points.world.resize(n);
    points.local.resize(n);
  }
  std::optional<math::Mat4> world;
  bool moved = !rootKept;
  for (size_t i = 0; i < n; ++i) {
    const math::Vec3 local = root.child(i)->localPosition();
    // Compared bit for bit: a zero's sign can show in the product.
    if (rootKept && std::memcmp(&local, &points.local[i], sizeof local) == 0) continue;
    if (!world) world = root.localToWorld();
    points.local[i] = local;
    points.world[i] = world->transformPoint(local);
    moved = true;
  }
  if (!moved) return;
  // A waypoint whose x is not a number is in reach of no vehicle whose x is a number (the
  // distance is not a number either), so it is left out.
  auto key = [&](int32_t i) { return points.world[static_cast<size_t>(i)].x; };
  points.byX.clear();
  for (size_t i = 0; i < n; ++i)
    if (!std::isnan(points.world[i].x)) points.byX.push_back(static_cast<int32_t>(i));
  std::stable_sort(points.byX.begin(), points.byX.end(),
                   [&](int32_t a, int32_t b) { return key(a) < key(b); });
  points.sortedX.clear();
  for (int32_t i : points.byX) points.sortedX.push_back(key(i));
}

void waypointsNearX(const PathPoints& points, float x, std::vector<int32_t>& out) {
  out.clear();
  if (!std::isfinite(x)) {
    for (size_t i = 0; i < points.world.size(); ++i) out.push_back(static_cast<int32_t>(i));
    return;
  }
  // Rounding is monotonic and each waypoint's x is a float, so one whose difference to x passes
  // surelyOutOfReach lies within these bounds, twice its reach either side.
  const float wide = 2 * Reach * 1.001f;
  const auto first = std::lower_bound(points.sortedX.begin(), points.sortedX.end(), x - wide);
  const auto last = std::upper_bound(first, points.sortedX.end(), x + wide);
  for (auto it = first; it != last; ++it) out.push_back(points.byX[it - points.sortedX.begin()]);
  std::sort(out.begin(), out.end());
}

void reach(int32_t& punto, int32_t& lap, int32_t n, int32_t count) {
  // With 10 waypoints half is 5: going from 9 to 1 adds a lap, and going back from 1 to 9 takes it
  // away again. A step from 4 to 1 changes only punto.
  const int32_t half = count / 2;
  if (punto > half && n <= 2)
    lap += 1;
  else if (n > half && punto <= 2)
    lap -= 1;
  punto = n;
}

int32_t nextIndex(int32_t punto, int32_t count) {
  return punto >= 0 && punto < count ? punto : 0;
}

float value(int32_t punto, float d, int32_t lap) {
  // For example punto 3, d 250 and lap 1 give 300 + 0.75 + 10000 = 10300.75. A lap outweighs the
  // waypoint term while a path has fewer than 100 waypoints.
  float v = static_cast<float>(punto * 100);
  v = v + (1.0f - d / 1000.0f);
  v = v + static_cast<float>(lap * 10000);
  return v;
}

int32_t place(const std::vector<float>& standings, float puntoreal, int32_t posicion) {
  // The scan goes on after a match, so 400 in the standings 500, 400, 400 gets place 3.
  for (size_t j = 1; j <= standings.size(); ++j)
    if (standings[j - 1] == puntoreal) posicion = static_cast<int32_t>(j);
  return posicion;
}

}  // namespace race_progress
