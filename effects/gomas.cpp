/*
 * Turns sideways sliding into quads in one mesh. Each frame one intensity from slide() goes to
 * AddSkidMark for the four markers, and the serial it returns becomes that wheel's chain index, so
 * a refused section ends the chain. AddSkidMark only fills ring slots and notes them in touched_;
 * updateMesh then writes the vertices once all wheels are stored. The ring, drawnFrom_ and the
 * mesh share one slot numbering and must keep the size creationStep gave them.
 */
#include "effects/gomas.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"
#include "platform/core/log.hpp"
#include "platform/physics/CharacterCapsule.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "vehicle/carroprincipal.hpp"

static const bool registered = registerType<gomas>("gomas", [](TypeBuilder<gomas>& t) {
  t.onlyWatched();
  t.field("maxMarks", &gomas::maxMarks)
      .field("markWidth", &gomas::markWidth)
      .field("groundOffset", &gomas::groundOffset)
      .field("marca1", &gomas::marca1)
      .field("marca2", &gomas::marca2)
      .field("marca3", &gomas::marca3)
      .field("marca4", &gomas::marca4)
      .field("numMarks", &gomas::numMarks)
      .field("index", &gomas::index)
      .field("index2", &gomas::index2)
      .field("index3", &gomas::index3)
      .field("index4", &gomas::index4);
});

namespace {
// Marks drawnFrom_ entries of quads written as transparent points.
constexpr int32_t NotDrawn = -1;
}  // namespace

std::string gomas::contentProblem() const {
  if (maxMarks < 1)
    return "field maxMarks must be at least 1 (is " + std::to_string(maxMarks) +
           "); give the ring of mark sections a size, 1024 by default";
  SceneObject* const markers[] = {marca1, marca2, marca3, marca4};
  for (int k = 0; k < 4; ++k)
    if (!markers[k])
      return "field marca" + std::to_string(k + 1) +
             ": no wheel marker; give it the path of the object at that tyre's contact point";
  if (!sceneObject().getComponent<MeshRenderer>())
    return "the object has no MeshRenderer; give it one with the tyre mark material";
  return {};
}

void gomas::creationStep() {
  if (std::string problem = contentProblem(); !problem.empty()) {
    logError(sceneObject().path(), "gomas: " + problem + "; this vehicle leaves no skid marks");
    setEnabled(false);
    return;
  }
  skidmarks.assign(static_cast<size_t>(maxMarks), markSection{});
  drawnFrom_.assign(static_cast<size_t>(maxMarks), NotDrawn);
  // Four wheels add at most four slots a frame and updateMesh empties the list, so this capacity
  // is not outgrown.
  touched_.reserve(8);
  MeshRenderer& holder = *sceneObject().getComponent<MeshRenderer>();
  // A mesh already on the renderer is reused, and layOutMesh replaces its contents.
  if (!holder.mesh()) {
    auto m = std::make_shared<Mesh>();
    m->name = "skid marks";
    holder.setMesh(m);
  }
  mesh_ = holder.mesh();
  layOutMesh();
}

// With 1024 sections this makes 4096 vertices and 6144 indices. The indices are written only here;
// later updates move vertices, so unused quads must start collapsed and transparent.
void gomas::layOutMesh() {
  Mesh& m = *mesh_;
  const size_t vertices = skidmarks.size() * 4;
  m.dynamic = true;
  m.positions.assign(vertices, math::Vec3::zero());
  m.normals.assign(vertices, math::Vec3::up());
  m.tangents.assign(vertices, math::Vec4{});
  m.colors.assign(vertices, math::Color::clear());
  m.uvs.assign(vertices, math::Vec2{});
  m.indices.resize(skidmarks.size() * 6);
  for (uint32_t k = 0; k < skidmarks.size(); ++k) {
    const uint32_t v = 4 * k;
    // Corners are 0 and 1 at the older section, 2 and 3 at the newer, left before right. Both
    // triangles share the diagonal 1-2 and wind the same way; writeSegment relies on this order.
    const uint32_t quad[6] = {v, v + 2, v + 1, v + 2, v + 3, v + 1};
    std::copy(quad, quad + 6, m.indices.begin() + 6 * k);
  }
  ++m.version;
}

float gomas::slide() {
  // The negated test also catches a NaN top speed, before it can be divided by.
  if (!(carroprincipal::Smaxspeed > 0)) return -0.5f;
  // Steering 0.9 at top speed gives 0.4; at half speed it gives -0.05, which leaves no mark.
  const float s =
      std::fabs(carroprincipal::steering) * (carroprincipal::Sspeed / carroprincipal::Smaxspeed) -
      0.5f;
  return std::isfinite(s) ? s : -0.5f;
}

void gomas::afterFrameStep() {
  pinToWorld();
  if (!mesh_) return;
  // The grounded test is the player's vehicle's, whatever the markers hang on.
  const CharacterCapsule* capsule =
      carroprincipal::carro ? carroprincipal::carro->getComponent<CharacterCapsule>() : nullptr;
  if (capsule && capsule->isGrounded()) {
    SceneObject* const markers[] = {marca1, marca2, marca3, marca4};
    int32_t* const chains[] = {&index, &index2, &index3, &index4};
    for (int k = 0; k < 4; ++k)
      *chains[k] = AddSkidMark(markers[k]->position(), markers[k]->up(), slide(), *chains[k]);
  }
  // Segments expire only when numMarks grows, so a frame without new sections has nothing to
  // rewrite.
  if (!updated) return;
  updated = false;
  updateMesh();
}

int32_t gomas::AddSkidMark(math::Vec3 pos, math::Vec3 normal, float intensity, int32_t lastIndex) {
  if (skidmarks.empty()) return -1;
  if (intensity > 1) intensity = 1;
  // Written this way round, the test refuses NaN too. An intensity of exactly 0 is stored and
  // keeps the chain open, fully transparent.
  if (!(intensity >= 0)) return -1;
  // A serial that was never handed out cannot be a predecessor: such a call starts a chain.
  if (lastIndex < -1 || lastIndex >= numMarks) lastIndex = -1;
  const int32_t ring = static_cast<int32_t>(skidmarks.size());
  // In a ring of 1024, serial 1030 reuses slot 6 and overwrites serial 6.
  markSection& curr = skidmarks[numMarks % ring];
  curr.pos = pos + normal * groundOffset;
  curr.normal = normal;
  curr.intensity = intensity;
  curr.lastIndex = lastIndex;
  if (lastIndex != -1) {
    markSection& last = skidmarks[lastIndex % ring];
    const math::Vec3 dir = curr.pos - last.pos;
    // The cross product is perpendicular to both travel and normal, so the width lies flat on the
    // surface.
    const math::Vec3 side = math::cross(dir, normal).normalized();
    const math::Vec3 half = side * (markWidth * 0.5f);
    curr.posl = curr.pos + half;
    curr.posr = curr.pos - half;
    curr.tangent = {side.x, side.y, side.z, 1};
    // A first section has no direction until a second one follows. Its slot needs no new entry in
    // touched_, because its edges are drawn by the second section's quad.
    if (last.lastIndex == -1) {
      // Both edges of a chain's first section sit around the second one: the first segment
      // has no length and the visible mark starts at the second section.
      last.tangent = curr.tangent;
      last.posl = curr.pos + half;
      last.posr = curr.pos - half;
    }
  }
  touched_.push_back(numMarks % ring);
  const int32_t serial = numMarks++;
  updated = true;
  return serial;
}

bool gomas::segmentDrawn(int32_t slot) const {
  if (slot < 0 || slot >= numMarks || slot >= static_cast<int32_t>(skidmarks.size())) return false;
  const int32_t last = skidmarks[slot].lastIndex;
  // With 1024 slots and numMarks at 1030 the ring holds serials 6 to 1029, and a predecessor must
  // be at least 7. Serial 6 is the next to be overwritten, so its segment is dropped before its
  // start point changes. Until the ring fills, the limit is negative and every predecessor passes.
  return last != -1 && last > numMarks - static_cast<int32_t>(skidmarks.size());
}

void gomas::writeSegment(int32_t slot) {
  Mesh& m = *mesh_;
  const markSection& curr = skidmarks[slot];
  const size_t v = 4 * static_cast<size_t>(slot);
  if (!segmentDrawn(slot)) {
    // A transparent point where the section lies: draws nothing, keeps the bounds tight.
    for (size_t i = v; i < v + 4; ++i) {
      m.positions[i] = curr.pos;
      m.colors[i] = math::Color::clear();
    }
    drawnFrom_[slot] = NotDrawn;
    return;
  }
  const markSection& last = skidmarks[curr.lastIndex % static_cast<int32_t>(skidmarks.size())];
  const markSection* ends[4] = {&last, &last, &curr, &curr};
  const math::Vec3 edges[4] = {last.posl, last.posr, curr.posl, curr.posr};
  // The texture runs its full length over each segment, and across it from left to right.
  const math::Vec2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (size_t i = 0; i < 4; ++i) {
    m.positions[v + i] = edges[i];
    m.normals[v + i] = ends[i]->normal;
    m.tangents[v + i] = ends[i]->tangent;
    // Black with the section's own opacity at each end, so the mark fades smoothly between
    // sections.
    m.colors[v + i] = {0, 0, 0, ends[i]->intensity};
    m.uvs[v + i] = uvs[i];
  }
  // Remembered so that updateMesh can tell when this start leaves the ring.
  drawnFrom_[slot] = curr.lastIndex;
}

void gomas::updateMesh() {
  // An empty range to begin with: if nothing is rewritten, hi stays below lo and no change is
  // reported.
  int32_t lo = static_cast<int32_t>(skidmarks.size()), hi = -1;
  auto rewrite = [&](int32_t slot) {
    writeSegment(slot);
    lo = std::min(lo, slot);
    hi = std::max(hi, slot);
  };
  for (int32_t slot : touched_) rewrite(slot);
  touched_.clear();
  // Segments whose first section is no longer newer than the ring's oldest stop being drawn.
  const int32_t oldest = numMarks - static_cast<int32_t>(skidmarks.size());
  if (oldest >= 0)
    for (int32_t slot = 0; slot < static_cast<int32_t>(drawnFrom_.size()); ++slot)
      if (drawnFrom_[slot] != NotDrawn && drawnFrom_[slot] <= oldest) rewrite(slot);
  // One range spans all rewritten slots, including untouched ones between them: slots 5 to 8 give
  // 16 vertices from vertex 20.
  if (hi >= lo) mesh_->markVerticesChanged(4 * static_cast<size_t>(lo), 4 * size_t(hi - lo + 1));
}

void gomas::pinToWorld() {
  SceneObject& o = sceneObject();
  // Set only when a parent has carried the object away from the origin.
  if (!(o.position() == math::Vec3::zero())) o.setPosition(math::Vec3::zero());
  if (!(o.rotation() == math::Quat::identity())) o.setRotation(math::Quat::identity());
}
