/*
 * Keeps a tree of objects whose parents own their children, and works out world placement from
 * local values on demand. Setters store local values and stamp the object with a number from one
 * shared clock; nothing is pushed down to descendants. World rotation and matrix are cached with
 * the highest stamp on the path to the root, and are recomputed once that differs. Activation
 * changes and new components are passed on to the engine.
 */
#include "platform/core/SceneObject.hpp"

#include <algorithm>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"

using math::Mat4;
using math::Quat;
using math::Vec3;

namespace {
// Every transform change takes a fresh number, so a version comparison tells "moved since".
uint64_t transformClock = 0;
}  // namespace

SceneObject::SceneObject(Engine& engine, std::string n) : name(std::move(n)), engine_(engine) {
  ownVersion_ = ++transformClock;
}

// Defined here, where Component is a complete type, because destroying components_ needs its
// destructor.
SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
  if (active_ == active) return;
  // Taken before the flag flips: under an inactive parent the object is inactive before and after,
  // so the engine hears nothing.
  bool was = activeInTree();
  active_ = active;
  activationChanged(was);
}

void SceneObject::activationChanged(bool wasActive) {
  if (wasActive != activeInTree()) engine_.objectActivationChanged(*this);
}

// Goes down one name at a time: "Body/Wheel" looks for "Body", then "Wheel" below it. Empty parts
// are skipped, so "Body//Wheel" gives the same result, and an empty path gives null. Among
// children of the same name the first is taken, with no return to try the others.
SceneObject* SceneObject::findChild(std::string_view relativePath) const {
  const SceneObject* node = this;
  while (!relativePath.empty() && node) {
    size_t slash = relativePath.find('/');
    std::string_view part = relativePath.substr(0, slash);
    relativePath =
        slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
    if (part.empty()) continue;
    const SceneObject* next = nullptr;
    for (auto& c : node->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    node = next;
  }
  return const_cast<SceneObject*>(node == this ? nullptr : node);
}

size_t SceneObject::siblingIndex() const {
  if (parent_) {
    for (size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return i;
  } else if (scene_) {
    for (size_t i = 0; i < scene_->roots.size(); ++i)
      if (scene_->roots[i].get() == this) return i;
  }
  return 0;
}

void SceneObject::setParent(SceneObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  for (SceneObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // World values depend on the old parent, so they are read before detaching.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = worldScale();
  bool was = activeInTree();
  std::unique_ptr<SceneObject> self = engine_.detach(*this);
  parent_ = newParent;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
    newParent->markChildrenChanged();
    setSceneRecursive(newParent->scene_);
  } else {
    Scene* s = scene_ ? scene_ : engine_.activeScene();
    s->roots.push_back(std::move(self));
    setSceneRecursive(s);
  }
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    // Dividing by the parent's scale keeps the product: world 6 under a parent of 2 gives local 3.
    // An axis where the parent is 0 takes the world value instead of dividing.
    Vec3 ps = newParent ? newParent->worldScale() : Vec3::one();
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                   ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  // Needed even when local values stay: under a parent with older stamps the highest stamp could
  // remain the same, and the caches would still answer for the old parent.
  markTransformChanged();
  activationChanged(was);
}

void SceneObject::setSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->setSceneRecursive(s);
}

std::string SceneObject::path() const {
  std::string p;
  for (const SceneObject* o = this; o; o = o->parent_) p = "/" + o->name + p;
  return p;
}

uint64_t SceneObject::latestTransformVersion() {
  return transformClock;
}

void SceneObject::markTransformChanged() {
  ownVersion_ = ++transformClock;
  // Only the direct parent is told; descendants notice the move through transformVersion().
  if (parent_) parent_->childrenVersion_ = ownVersion_;
}

// Leaves ownVersion_ alone, so gaining or losing a child does not make the cached placements below
// stale.
void SceneObject::markChildrenChanged() {
  childrenVersion_ = ++transformClock;
}

void SceneObject::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  markTransformChanged();
}
void SceneObject::setLocalRotation(Quat q) {
  localRotation_ = q.normalized();
  markTransformChanged();
}
void SceneObject::setLocalScale(Vec3 s) {
  localScale_ = s;
  markTransformChanged();
}

Vec3 SceneObject::position() const {
  return parent_ ? parent_->worldMatrix().transformPoint(localPosition_) : localPosition_;
}

void SceneObject::setPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->toLocalPoint(p) : p;
  markTransformChanged();
}

Quat SceneObject::rotation() const {
  if (!parent_) return localRotation_;
  const uint64_t version = transformVersion();
  if (worldRotationKnown_ && worldRotationVersion_ == version) return worldRotation_;
  worldRotation_ = (parent_->rotation() * localRotation_).normalized();
  worldRotationVersion_ = version;
  worldRotationKnown_ = true;
  return worldRotation_;
}

void SceneObject::setRotation(Quat q) {
  localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
  markTransformChanged();
}

Vec3 SceneObject::worldScale() const {
  return parent_ ? math::scale(parent_->worldScale(), localScale_) : localScale_;
}

Mat4 SceneObject::localToWorld() const {
  return worldMatrix();
}

const Mat4& SceneObject::worldMatrix() const {
  // One clock for all objects makes the highest stamp enough: with stamps 5 here and 3 on the
  // parent, moving the parent gives it a number above 5, so the result changes.
  const uint64_t version = transformVersion();
  if (worldKnown_ && worldVersion_ == version) return world_;
  Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
  world_ = parent_ ? parent_->worldMatrix() * local : local;
  worldVersion_ = version;
  worldKnown_ = true;
  return world_;
}

Vec3 SceneObject::toLocalPoint(Vec3 p) const {
  return localToWorld().inverse().transformPoint(p);
}

void SceneObject::lookAt(Vec3 target, Vec3 worldUp) {
  Vec3 dir = target - position();
  // Within a millionth of a unit there is no usable direction, so the rotation stays.
  if (dir.lengthSquared() < 1e-12f) return;
  setRotation(Quat::lookRotation(dir, worldUp));
}

void SceneObject::rotate(Vec3 e) {
  // Multiplying on the right turns about the object's own axes; rotateAround multiplies on the
  // left for a world axis.
  setLocalRotation(localRotation_ * Quat::euler(e));
}

void SceneObject::rotate(Vec3 axis, float degrees) {
  setLocalRotation(localRotation_ * Quat::angleAxis(degrees, axis));
}

void SceneObject::rotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = Quat::angleAxis(degrees, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}

void SceneObject::translate(Vec3 d) {
  // Only rotation is applied to the step, so scale does not stretch it.
  setPosition(position() + rotation() * d);
}

Component& SceneObject::addComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.sceneObject_ = this;
  components_.push_back(std::move(c));
  // Remembered nulls must go too, or getComponent would keep missing the new component. This comes
  // before the engine call, so lookups made during it see the new list.
  componentLookups_.clear();
  engine_.componentAdded(ref);
  return ref;
}
