/*
 * Keeps one material list in which shared materials and own copies sit side by side, with a flag
 * per slot telling them apart. The setters clear flags; material() and materials() go through
 * ownCopy(), which puts a copy in the slot, so the renderer, drawing from sharedMaterials(), picks
 * it up. The bounds methods recompute from the mesh and the object's current placement on each
 * call.
 */
#include "platform/render/MeshRenderer.hpp"

#include <algorithm>

#include "platform/core/SceneObject.hpp"
#include "platform/core/TypeRegistry.hpp"

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
  return materials_.empty() ? nullptr : materials_[0];
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) materials_.resize(1);
  materials_[0] = std::move(material);
  ownCopies_.resize(materials_.size(), false);
  // Without this reset a slot copied earlier would still count as owned, and material() would hand
  // out the newly assigned shared material for editing.
  ownCopies_[0] = false;
}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  ownCopies_.assign(materials_.size(), false);
}

Material& MeshRenderer::ownCopy(size_t slot) {
  ownCopies_.resize(materials_.size(), false);
  if (!ownCopies_[slot]) {
    materials_[slot] = materials_[slot] ? std::make_shared<Material>(*materials_[slot])
                                        : std::make_shared<Material>("unlit");
    materials_[slot]->name += " (instance)";
    ownCopies_[slot] = true;
  }
  return *materials_[slot];
}

Material& MeshRenderer::material() {
  if (materials_.empty()) materials_.resize(1);
  return ownCopy(0);
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) ownCopy(i);
  return materials_;
}

bool MeshRenderer::worldBounds(math::Vec3& min, math::Vec3& max) const {
  if (!mesh_ || mesh_->positions.empty()) {
    min = max = sceneObject().position();
    return false;
  }
  math::Vec3 lo, hi;
  mesh_->bounds(lo, hi);
  const math::Mat4 m = sceneObject().localToWorld();
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose x, y and z: i = 5 gives (hi.x, lo.y, hi.z). All eight corners
    // are needed, since a rotation can make any of them the extreme.
    const math::Vec3 corner{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    const math::Vec3 w = m.transformPoint(corner);
    if (i == 0) {
      min = max = w;
    } else {
      min = {std::min(min.x, w.x), std::min(min.y, w.y), std::min(min.z, w.z)};
      max = {std::max(max.x, w.x), std::max(max.y, w.y), std::max(max.z, w.z)};
    }
  }
  return true;
}

math::Vec3 MeshRenderer::boundsCenter() const {
  math::Vec3 lo, hi;
  worldBounds(lo, hi);
  return (lo + hi) * 0.5f;
}

// As a static member's initialiser, the lambda may name the private mesh_ and materials_, which a
// namespace-scope constant could not.
const bool MeshRenderer::registered_ =
    registerType<MeshRenderer>("MeshRenderer", [](TypeBuilder<MeshRenderer>& t) {
      t.field("mesh", &MeshRenderer::mesh_).field("materials", &MeshRenderer::materials_);
    });
