#pragma once
// Vehicle-to-vehicle contact through oriented boxes: every vehicle registers one box and tests
// it against the others each frame. The registry, the separating-axis test and the player's
// contact response are still to be built; for now the script holds its fields, which the
// player's driving step reads.

#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

class SceneObject;

// An oriented box: centre, unit axes and full extents (x along right, y up, z forward).
struct OBB {
  math::Vec3 pos, forward, right, up, size;
  float len = 0;  // Length of `size`.
};

class collisionOBB : public Script {
 public:
  // Remove a box's two entries in its beforeDestroy: after that, only carrosTransOBB loses a
  // destroyed object's entry, which would unpair the lists.
  static inline std::vector<std::shared_ptr<OBB>> carrosOBB;  // Every registered box.
  static inline std::vector<SceneObject*> carrosTransOBB;     // Entry i registered box i.

  math::Vec3 tamano{1, 1, 1};  // Full size of the box.
  bool encollision = false;    // A contact was found (see the update rule).
  SceneObject* you = nullptr;  // Box object of the vehicle last touched.

 private:
  std::shared_ptr<OBB> myOBB;
  int myindex = 0;
  float maxsize = 0;
};
