/*
 * Fills and maintains CPU mesh data: it parses JSON and OBJ files into vertex and index arrays,
 * derives normals and bounds, and tracks edits through a version counter. Mesh::load picks a
 * parser by extension, and both parsers check every index against the vertices before storing it
 * and compute normals when the file supplies none. The edit methods bump the version, which is how
 * the renderer learns that its copy is stale. The asset loader at the end maps names to paths and
 * goes through Mesh::load.
 */
#include "platform/render/Mesh.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <tuple>

#include "platform/core/Assets.hpp"
#include "platform/core/json_file.hpp"

// The recorded vertex run needs no reset: after the bump its `to` no longer equals `version`, so
// the next markVerticesChanged starts a new run.
void Mesh::clear() {
  positions.clear();
  normals.clear();
  tangents.clear();
  colors.clear();
  uvs.clear();
  indices.clear();
  ++version;
}

// At version 5, marking (10, 4) records vertices [10, 14) for versions 5 to 6. Marking (2, 3) next
// widens that to [2, 14) for versions 5 to 7, including the untouched vertices between. Any other
// version bump in between breaks the match with `to` and starts a new run, as does a run the
// renderer has emptied.
void Mesh::markVerticesChanged(size_t first, size_t count) {
  const size_t end = first + count;
  if (changed.to == version && changed.first < changed.end) {
    // Nothing else changed since the last call: the run grows.
    changed.first = std::min(changed.first, first);
    changed.end = std::max(changed.end, end);
  } else {
    // `from` must take the version before the increment below, because it names the last state
    // without this change.
    changed = {version, 0, first, end};
  }
  ++version;
  changed.to = version;
}

// Works per vertex entry: triangles that share an index are smoothed together, while duplicated
// vertices at one position keep separate normals. Triangles with an index out of range are
// skipped, and one or two leftover indices are ignored.
void Mesh::recalculateNormals() {
  normals.assign(positions.size(), math::Vec3::zero());
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    // Unnormalised, so larger triangles weigh more; clockwise fronts point this way in the
    // left-handed frame.
    const math::Vec3 n = math::cross(positions[b] - positions[a], positions[c] - positions[a]);
    // The cross product's length is twice the triangle's area, which gives the weighting when the
    // sums are normalised below.
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (auto& n : normals) {
    // Vertices used by no triangle, or whose contributions cancel out, have no direction to
    // normalise; they get up so that lighting still has a unit vector.
    const math::Vec3 unit = n.normalized();
    n = unit == math::Vec3::zero() ? math::Vec3::up() : unit;
  }
  ++version;
}

void Mesh::bounds(math::Vec3& min, math::Vec3& max) const {
  if (positions.empty()) {
    min = max = math::Vec3::zero();
    return;
  }
  // Starts from a real vertex rather than zero, otherwise a mesh far from the origin would get
  // bounds stretched to include it.
  min = max = positions[0];
  for (const auto& p : positions) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
}

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw ContentError(where + ": " + what);
}

// Reads a flat number list of `stride` numbers per vertex; `vertices` < 0 accepts any count.
std::vector<float> readFlat(const nlohmann::json& j, const std::string& file, const char* field,
                            size_t stride, long vertices) {
  const std::string where = file + ": field " + field;
  if (!j.is_array()) fail(where, std::string("expected a list of numbers, got ") + j.type_name());
  if (j.size() % stride != 0)
    fail(where, std::to_string(j.size()) + " numbers is not a whole number of " +
                    std::to_string(stride) + "-number entries");
  // With 3 positions, a "uvs" list of 8 numbers has 8 / 2 = 4 entries and is refused. This keeps
  // the per-vertex arrays parallel to the positions.
  if (vertices >= 0 && j.size() / stride != static_cast<size_t>(vertices))
    fail(where, std::to_string(j.size() / stride) + " entries for " + std::to_string(vertices) +
                    " positions");
  std::vector<float> out(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) fail(where, "entry " + std::to_string(i) + " is not a number");
    out[i] = j[i].get<float>();
  }
  return out;
}

// Positions are read first because their count is what the other arrays and the indices are
// checked against. An optional array may be absent, but if present it must cover every vertex, so
// an empty list fails for a mesh that has positions.
std::shared_ptr<Mesh> loadJsonMesh(const std::string& file, const std::string& text) {
  const nlohmann::json j = parseJsonText(text, file);
  if (!j.is_object()) fail(file, "expected a JSON object");
  auto m = std::make_shared<Mesh>();
  auto positions = j.find("positions");
  if (positions == j.end()) fail(file + ": field positions", "missing");
  auto p = readFlat(*positions, file, "positions", 3, -1);
  const long n = static_cast<long>(p.size() / 3);
  for (size_t i = 0; i < p.size(); i += 3) m->positions.push_back({p[i], p[i + 1], p[i + 2]});
  if (auto it = j.find("normals"); it != j.end()) {
    auto v = readFlat(*it, file, "normals", 3, n);
    for (size_t i = 0; i < v.size(); i += 3) m->normals.push_back({v[i], v[i + 1], v[i + 2]});
  }
  if (auto it = j.find("uvs"); it != j.end()) {
    auto v = readFlat(*it, file, "uvs", 2, n);
    for (size_t i = 0; i < v.size(); i += 2) m->uvs.push_back({v[i], v[i + 1]});
  }
  if (auto it = j.find("colors"); it != j.end()) {
    auto v = readFlat(*it, file, "colors", 4, n);
    for (size_t i = 0; i < v.size(); i += 4)
      m->colors.push_back({v[i], v[i + 1], v[i + 2], v[i + 3]});
  }
  if (auto it = j.find("tangents"); it != j.end()) {
    auto v = readFlat(*it, file, "tangents", 4, n);
    for (size_t i = 0; i < v.size(); i += 4)
      m->tangents.push_back({v[i], v[i + 1], v[i + 2], v[i + 3]});
  }
  auto indices = j.find("indices");
  if (indices == j.end()) fail(file + ": field indices", "missing");
  if (!indices->is_array() || indices->size() % 3 != 0)
    fail(file + ": field indices", "expected a list of vertex numbers, three per triangle");
  for (size_t i = 0; i < indices->size(); ++i) {
    const auto& e = (*indices)[i];
    // The type test comes first so that get<long>() sees only integers. The range test lets later
    // code index the vertex arrays directly.
    if (!e.is_number_integer() || e.get<long>() < 0 || e.get<long>() >= n)
      fail(file + ": field indices",
           "entry " + std::to_string(i) + " is not a vertex number below " + std::to_string(n));
    m->indices.push_back(static_cast<uint32_t>(e.get<long>()));
  }
  if (auto it = j.find("dynamic"); it != j.end()) {
    if (!it->is_boolean()) fail(file + ": field dynamic", "expected true or false");
    m->dynamic = it->get<bool>();
  }
  if (m->normals.empty()) m->recalculateNormals();
  return m;
}

// Succeeds only if the whole token is used, so "1.5x" is refused rather than read as 1.5.
// std::from_chars ignores the locale and does not accept a leading plus sign.
bool parseFloat(std::string_view s, float& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

// Same whole-token rule as parseFloat. A minus sign is accepted, which relative face references
// need.
bool parseInt(std::string_view s, long& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

// The views point into the caller's line, so that string must stay alive and unchanged while they
// are used. Treating '\r' as a blank drops the carriage return of files with Windows line endings.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Wavefront OBJ as modelling tools write it: right-handed, counter-clockwise fronts, v up.
// Mirroring x brings it into the game's left-handed frame; seen on screen the fronts are still
// counter-clockwise then, so every triangle's order is reversed to make them clockwise.
std::shared_ptr<Mesh> loadObjMesh(const std::string& file, const std::string& text) {
  // These lists hold the file's own entries in file order, as faces number them. A mesh vertex is
  // a combination of the three, so vertexOf maps each (position, uv, normal) triple to the mesh
  // vertex already made for it.
  std::vector<math::Vec3> positions, normals;
  std::vector<math::Color> colors;
  std::vector<math::Vec2> uvs;
  std::map<std::tuple<long, long, long>, uint32_t> vertexOf;
  auto m = std::make_shared<Mesh>();
  bool anyNormals = false, anyColors = false;

  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // The comment is cut off before words() runs, since resizing the line later would invalidate
    // the views.
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    auto w = words(line);
    if (w.empty()) continue;
    const std::string where = file + ":" + std::to_string(lineNumber);
    auto numbers = [&](size_t first, size_t count, const char* what) {
      std::vector<float> v(count);
      if (w.size() < first + count) fail(where, std::string(what) + ": too few numbers");
      for (size_t i = 0; i < count; ++i)
        if (!parseFloat(w[first + i], v[i]))
          fail(where,
               std::string(what) + ": \"" + std::string(w[first + i]) + "\" is not a number");
      return v;
    };
    if (w[0] == "v") {
      auto v = numbers(1, 3, "vertex");
      positions.push_back({-v[0], v[1], v[2]});
      // Seven words are "v", three coordinates and three colour channels. With fewer, anything
      // after the coordinates is ignored and the vertex is white.
      if (w.size() >= 7) {
        auto c = numbers(4, 3, "vertex colour");
        colors.push_back({c[0], c[1], c[2], 1});
        anyColors = true;
      } else {
        // Added even without a colour in the file, so that colors stays parallel to positions and
        // one index serves both.
        colors.push_back(math::Color::white());
      }
    } else if (w[0] == "vt") {
      auto v = numbers(1, 2, "texture coordinate");
      uvs.push_back({v[0], v[1]});
    } else if (w[0] == "vn") {
      auto v = numbers(1, 3, "normal");
      // Normals are mirrored in x like the positions, or they would point to the wrong side of the
      // surface.
      normals.push_back(math::Vec3{-v[0], v[1], v[2]}.normalized());
    } else if (w[0] == "f") {
      if (w.size() < 4) fail(where, "face: needs at least three vertices");
      std::vector<uint32_t> corners;
      for (size_t i = 1; i < w.size(); ++i) {
        long idx[3] = {0, 0, 0};
        // Taken at this face line, so a face can refer only to entries that appear above it.
        const size_t counts[3] = {positions.size(), uvs.size(), normals.size()};
        const char* names[3] = {"position", "texture coordinate", "normal"};
        std::string_view rest = w[i];
        // Splits a corner at its slashes: "5/2/7" gives all three numbers, "5//7" leaves the
        // texture coordinate at 0, and "5" stops after the position. Zero is free to mean "absent"
        // because OBJ numbering starts at 1 and a written 0 is refused.
        for (int k = 0; k < 3; ++k) {
          size_t slash = rest.find('/');
          std::string_view part = rest.substr(0, slash);
          if (!part.empty()) {
            if (!parseInt(part, idx[k]) || idx[k] == 0)
              fail(where, "face: \"" + std::string(w[i]) + "\" is not a vertex reference");
            // Negative numbers count back from the latest entry.
            if (idx[k] < 0) idx[k] += static_cast<long>(counts[k]) + 1;
            if (idx[k] < 1 || idx[k] > static_cast<long>(counts[k]))
              fail(where, std::string("face: ") + names[k] + " " + std::string(part) +
                              " does not exist (" + std::to_string(counts[k]) + " so far)");
          } else if (k == 0) {
            fail(where, "face: \"" + std::string(w[i]) + "\" has no position");
          }
          if (slash == std::string_view::npos) break;
          rest = rest.substr(slash + 1);
        }
        auto key = std::make_tuple(idx[0], idx[1], idx[2]);
        // The candidate index is the current vertex count, which is the slot the push_backs below
        // fill. If the triple is already known, the map stays as it is and the old index is
        // reused.
        auto [it, added] = vertexOf.try_emplace(key, static_cast<uint32_t>(m->positions.size()));
        if (added) {
          // All four arrays grow together here, with placeholders for absent parts, so that one
          // index fits them all.
          m->positions.push_back(positions[idx[0] - 1]);
          m->colors.push_back(colors[idx[0] - 1]);
          m->uvs.push_back(idx[1] ? uvs[idx[1] - 1] : math::Vec2{0, 0});
          m->normals.push_back(idx[2] ? normals[idx[2] - 1] : math::Vec3::zero());
          anyNormals = anyNormals || idx[2] != 0;
        }
        corners.push_back(it->second);
      }
      // Fans out from the first corner with the last two swapped to reverse the winding. Corners
      // 0, 1, 2, 3 give the triangles (0, 2, 1) and (0, 3, 2).
      for (size_t i = 1; i + 1 < corners.size(); ++i)
        m->indices.insert(m->indices.end(), {corners[0], corners[i + 1], corners[i]});
    }
    // Groups, objects, smoothing and material statements do not change the geometry.
  }
  if (m->indices.empty()) fail(file, "no faces");
  // Without any coloured vertex the array is only white filler, and an empty one means the same.
  if (!anyColors) m->colors.clear();
  // The zero placeholders are replaced only if no corner named a normal. This needs the finished
  // index list, so it comes after the loop.
  if (!anyNormals) m->recalculateNormals();
  return m;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::load(const std::string& path) {
  const std::string text = readTextFile(path);
  const std::string ext = std::filesystem::path(path).extension().string();
  std::shared_ptr<Mesh> m;
  if (ext == ".obj")
    m = loadObjMesh(path, text);
  else if (ext == ".json")
    m = loadJsonMesh(path, text);
  else
    throw ContentError(path + ": unknown mesh format (expected .json or .obj)");
  // Default name for direct callers: "meshes/wheel.obj" gives "wheel". The asset loader replaces
  // it with the requested name.
  m->name = std::filesystem::path(path).stem().string();
  return m;
}

namespace {
// "wheel" is content/meshes/wheel.json, else content/meshes/wheel.obj; a name with an extension
// is a path under the content root.
const bool meshLoaderRegistered = [] {
  Assets::registerLoader<Mesh>([](Assets&, const std::string& name) {
    std::filesystem::path path;
    if (std::filesystem::path(name).has_extension()) {
      path = Assets::pathOf(name);
    } else {
      path = Assets::pathOf("meshes/" + name + ".json");
      // JSON wins when both files exist. When neither does, the .obj path is what goes on to
      // Mesh::load.
      if (!std::filesystem::exists(path)) path = Assets::pathOf("meshes/" + name + ".obj");
    }
    auto m = Mesh::load(path.string());
    // Keeps the name as it was asked for; for "props/cone.obj" the stem alone would be "cone".
    m->name = name;
    return m;
  });
  return true;
}();
}  // namespace
