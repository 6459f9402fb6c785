#pragma once
// A node of the scene tree: name, tag, layer, activation, a transform, ordered children and
// the components (scripts, colliders, renderers...) attached to it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/type_slot.hpp"
#include "platform/math/math.hpp"

class Component;
class Engine;
struct Scene;

class SceneObject {
 public:
  // Objects are made through Engine::createObject or by loading scenes, never directly.
  SceneObject(Engine& engine, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  std::string name;              // Object name; paths are built from names.
  std::string tag = "Untagged";  // Free-form group label searched by Engine::findAllWithTag.
  int layer = 0;                 // Collision and culling layer, 0 to 31.

  // ---- Activation ----
  // The object's own active flag.
  bool activeFlag() const { return active_; }
  // True when this object and all its ancestors are active.
  bool activeInTree() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (!o->active_) return false;
    return true;
  }
  // Activates or deactivates the object; deactivation stops its and its descendants' scripts
  // and deferred routines, reactivation lets them run (and start, if they never did).
  void setActive(bool active);

  // ---- Hierarchy ----
  // Parent object, or null for a scene root.
  SceneObject* parent() const { return parent_; }
  // Number of direct children.
  size_t childCount() const { return children_.size(); }
  // Child at index i (0-based, in child order); null when out of range.
  SceneObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Descendant at a relative path of names ("Body/Wheel"); null if none.
  SceneObject* findChild(std::string_view relativePath) const;
  // Position of this object among its parent's children (or among its scene's roots).
  size_t siblingIndex() const;
  // Re-parents the object (null makes it a root of its scene). With keepWorld the world
  // position, rotation and scale are kept; otherwise the local values are.
  void setParent(SceneObject* newParent, bool keepWorld = true);
  // Absolute path "/Root/Child/Leaf".
  std::string path() const;
  // Scene that holds this object.
  Scene* scene() const { return scene_; }

  // ---- Transform (positions in world units, angles in degrees) ----
  math::Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(math::Vec3 p);
  math::Quat localRotation() const { return localRotation_; }
  void setLocalRotation(math::Quat q);
  math::Vec3 localScale() const { return localScale_; }
  void setLocalScale(math::Vec3 s);
  // Local Euler angles, each in [0, 360).
  math::Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(math::Vec3 e) { setLocalRotation(math::Quat::euler(e)); }

  // World position.
  math::Vec3 position() const;
  void setPosition(math::Vec3 p);
  // World rotation.
  math::Quat rotation() const;
  void setRotation(math::Quat q);
  // World Euler angles, each in [0, 360).
  math::Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(math::Vec3 e) { setRotation(math::Quat::euler(e)); }
  // Product of the scales from the root down (ignores rotation-induced shear).
  math::Vec3 worldScale() const;

  // World-space unit axes of the object.
  math::Vec3 forward() const { return rotation() * math::Vec3::forward(); }
  math::Vec3 right() const { return rotation() * math::Vec3::right(); }
  math::Vec3 up() const { return rotation() * math::Vec3::up(); }

  // Turns the object so its forward points at `target`, its up as close to `worldUp` as possible.
  void lookAt(math::Vec3 target, math::Vec3 worldUp = math::Vec3::up());
  // Rotates by Euler angles about the object's own axes.
  void rotate(math::Vec3 eulerDegrees);
  // Rotates by `degrees` about the object's own `axis`.
  void rotate(math::Vec3 axis, float degrees);
  // Rotates position and rotation by `degrees` about a world axis through a world point.
  void rotateAround(math::Vec3 point, math::Vec3 axis, float degrees);
  // Moves by a displacement given in the object's own axes.
  void translate(math::Vec3 localDelta);
  // Local direction to world direction (rotation only).
  math::Vec3 toWorldDirection(math::Vec3 d) const { return rotation() * d; }
  // World direction to local direction (rotation only).
  math::Vec3 toLocalDirection(math::Vec3 d) const { return rotation().inverse() * d; }
  // Local point to world point.
  math::Vec3 toWorldPoint(math::Vec3 p) const { return localToWorld().transformPoint(p); }
  // World point to local point.
  math::Vec3 toLocalPoint(math::Vec3 p) const;
  // Matrix from this object's space to world space.
  math::Mat4 localToWorld() const;
  // Grows every time this object's or an ancestor's transform changes (physics follows it).
  uint64_t transformVersion() const {
    uint64_t v = 0;
    for (const SceneObject* o = this; o; o = o->parent_)
      v = v > o->ownVersion_ ? v : o->ownVersion_;
    return v;
  }
  // The newest transform version handed out to any object: while it stays the same, no object's
  // transformVersion() changes.
  static uint64_t latestTransformVersion();
  // Grows every time a child is added or taken away or a child's own transform changes (not
  // when this object's does): "has any child moved since".
  uint64_t childrenVersion() const { return childrenVersion_; }

  // ---- Components ----
  // Attaches a component; the engine calls its creation step at once when the object is
  // active in the tree (or later, when it first becomes so).
  Component& addComponent(std::unique_ptr<Component> c);
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // First component of type T on this object (enabled or not), or null.
  template <class T>
  T* getComponent() const {
    // Scripts look up their neighbours every frame; the answer changes only when a component
    // is attached or removed, so it is worked out once and kept.
    const size_t slot = typeSlot<T>();
    for (const ComponentLookup& l : componentLookups_)
      if (l.slot == slot) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (auto& c : components_)
      if ((found = dynamic_cast<T*>(c.get()))) break;
    componentLookups_.push_back({slot, found});
    return found;
  }
  // Every component of type T on this object.
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // First component of type T on this object or a descendant, depth first; inactive
  // descendants are skipped unless includeInactive.
  template <class T>
  T* getComponentInTree(bool includeInactive = false) const {
    if (!includeInactive && !activeInTree()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->getComponentInTree<T>(includeInactive)) return t;
    return nullptr;
  }
  // Every component of type T on this object and its descendants.
  template <class T>
  std::vector<T*> getComponentsInTree(bool includeInactive = false) const {
    std::vector<T*> out;
    collect<T>(out, includeInactive);
    return out;
  }
  // All components in attachment order.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The engine that owns this object.
  Engine& engine() const { return engine_; }
  // True once Engine::destroy has been asked for this object (it goes at the end of the frame).
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Engine;
  friend class SceneLoader;
  template <class T>
  void collect(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInTree()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->collect<T>(out, includeInactive);
  }
  void markTransformChanged();
  void markChildrenChanged();
  // localToWorld() by reference: children's positions read it without copying the matrix.
  const math::Mat4& worldMatrix() const;
  void setSceneRecursive(Scene* s);
  void activationChanged(bool wasActive);

  Engine& engine_;
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // What getComponent<T>() answered, by T's type slot; cleared when components_ changes.
  struct ComponentLookup {
    size_t slot;
    void* found;  // The T* found, or null.
  };
  mutable std::vector<ComponentLookup> componentLookups_;
  bool active_ = true;
  bool destroyPending_ = false;
  math::Vec3 localPosition_;
  math::Quat localRotation_;
  math::Vec3 localScale_ = math::Vec3::one();
  uint64_t ownVersion_ = 0;
  uint64_t childrenVersion_ = 0;
  // localToWorld() as last worked out, at transform version worldVersion_: scripts ask for
  // world positions many times a frame, and most objects do not move in between.
  mutable math::Mat4 world_;
  mutable uint64_t worldVersion_ = 0;
  mutable bool worldKnown_ = false;
  // rotation() kept the same way: shadows and wheels ask for it several times a frame, each
  // time walking and multiplying up the tree.
  mutable math::Quat worldRotation_;
  mutable uint64_t worldRotationVersion_ = 0;
  mutable bool worldRotationKnown_ = false;
};
