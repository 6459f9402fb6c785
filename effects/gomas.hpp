#pragma once
// Tyre marks behind the player's vehicle. While the vehicle is on the ground and slides (hard
// steering at speed), each of the four wheel markers drops a mark section every frame;
// consecutive sections of a wheel are joined into flat quads just above the road, and every
// quad of every wheel lives in one dynamic mesh drawn by this object's MeshRenderer with a
// vertex-colour alpha-blended material. The opacity of a quad's edge follows how hard the
// vehicle slid there.
//
// Sections live in a ring of `maxMarks` slots: section number n sits in slot n mod `maxMarks`,
// so the oldest marks are overwritten once the ring is full. The segment that ends in slot i
// always owns vertices 4i..4i+3 of the mesh, which keeps the update cheap: a frame rewrites
// and uploads only the slots that got a section and the segments whose start has just left
// the ring (collapsed to a transparent point), never the whole mesh.
//
// The positions are world positions: the object may hang anywhere (a vehicle prefab), it is
// held at the world origin, unrotated, after every frame's per-frame steps.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

struct Mesh;
class MeshRenderer;
class SceneObject;

// One mark section, reused in place when its ring slot comes round again.
struct markSection {
  math::Vec3 pos;         // Centre: marker position lifted by groundOffset along the normal.
  math::Vec3 normal;      // Surface normal given with the section.
  math::Vec4 tangent;     // (x, y, z) unit side direction of the mark here, w = 1.
  math::Vec3 posl;        // Left edge point.
  math::Vec3 posr;        // Right edge point.
  float intensity = 0;    // Opacity, 0..1.
  int32_t lastIndex = 0;  // Serial of the previous section of the chain; -1 starts a chain.
};

class gomas : public Script {
 public:
  int32_t maxMarks = 1024;        // Ring size, fixed when the object is created; at least 1.
  float markWidth = 0.275f;       // Width across the direction of travel, world units.
  float groundOffset = 0.02f;     // Lift of each section along its normal.
  SceneObject* marca1 = nullptr;  // The four wheel markers (one per tyre contact point),
  SceneObject* marca2 = nullptr;  // oriented with the vehicle: their up axis is the surface
  SceneObject* marca3 = nullptr;  // normal of the marks.
  SceneObject* marca4 = nullptr;

  int32_t numMarks = 0;                // Serial of the next section; only grows.
  std::vector<markSection> skidmarks;  // The ring.
  bool updated = false;                // A section was added since the last mesh update.
  int32_t index = -1;                  // Per wheel, the serial of its latest section, or -1
  int32_t index2 = -1;                 // when the wheel has no open chain.
  int32_t index3 = -1;
  int32_t index4 = -1;

  void creationStep() override;
  void afterFrameStep() override;

  // Stores one section and returns its serial, or -1 when the intensity is below 0 (nothing
  // stored). Pass the returned serial as `lastIndex` of the same wheel's next call; -1 starts
  // a new chain. Allocates nothing.
  int32_t AddSkidMark(math::Vec3 pos, math::Vec3 normal, float intensity, int32_t lastIndex);

  // How hard the player's vehicle slides: |steering| x (speed / top speed) - 0.5 from the
  // race-wide vehicle state; below 0 leaves no mark. A top speed of 0 or less gives -0.5.
  static float slide();
  // True when the segment ending in `slot` is drawn: its chain has a predecessor that is
  // still newer than the oldest section of the ring.
  bool segmentDrawn(int32_t slot) const;
  // The mark mesh (null before creation or when the content is broken).
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

 private:
  // Writes the quad of `slot` into the mesh: the segment when it is drawn, else a transparent
  // point.
  void writeSegment(int32_t slot);
  // Rewrites the quads that changed since the last update and hands the mesh their range.
  void updateMesh();
  // Lays out the mesh for a full ring: four vertices and two triangles per slot.
  void layOutMesh();
  // Keeps the object at the world origin, unrotated, so the mesh draws in world space.
  void pinToWorld();
  // Empty when the content is usable, else what is wrong with it.
  std::string contentProblem() const;

  std::shared_ptr<Mesh> mesh_;
  std::vector<int32_t> touched_;    // Slots given a section since the last update.
  std::vector<int32_t> drawnFrom_;  // Per slot, the predecessor serial of the segment the
                                    // mesh draws there, or -1 when it draws none.
};
