#pragma once
// Draws a mesh at its object's placement with one or more materials (each material draws the
// whole mesh once, in list order). The mesh is an asset or one that a script builds and keeps
// changing (bump Mesh::version after each change). Plain data: it needs no graphics context.
//
// Shared and own materials: sharedMaterial() is the material as assigned, possibly used by
// many renderers; material() gives this renderer its own copy, made on the first call and
// returned by every later call, so changes to it touch this renderer alone.

#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Mesh.hpp"

class MeshRenderer : public Component {
 public:
  // The mesh drawn; null draws nothing.
  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  // First material as assigned (not copied); null when there is none.
  std::shared_ptr<Material> sharedMaterial() const;
  // Replaces the first material (adding one if the list is empty); a later material() copies it.
  void setSharedMaterial(std::shared_ptr<Material> material);
  // Every material as assigned.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // This renderer's own copy of the first material (an "unlit" one if there is none).
  Material& material();
  // Own copies of every material (copied on first call, like material()).
  const std::vector<std::shared_ptr<Material>>& materials();

  // World-space axis-aligned box around the mesh at the object's placement; false (and both
  // corners at the object's position) without a mesh.
  bool worldBounds(math::Vec3& min, math::Vec3& max) const;
  // Centre of worldBounds.
  math::Vec3 boundsCenter() const;

 private:
  static const bool registered_;
  Material& ownCopy(size_t slot);
  std::shared_ptr<Mesh> mesh_;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> ownCopies_;  // Slot i holds this renderer's own copy.
};
