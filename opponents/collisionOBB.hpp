#pragma once
// Vehicle-to-vehicle contact through oriented boxes. Every vehicle carries one box, on itself or
// on a descendant; the box joins a class-wide registry at set-up and, every frame, follows its
// vehicle and is tested against the boxes of the other vehicles within reach with a
// separating-axis test. The result is a contact flag and the box object touched.
//
// Only the player's vehicle acts on its flag: its driving step runs respondToContact, which
// pushes the player away from a vehicle beside it, throws sparks and shakes the camera, and
// then makes whoever caused the contact pay (see vehicle_contact.hpp): in survival that is how
// opponents lose health and are taken down, and how the race is won.

#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/math/math.hpp"

class SceneObject;
class carroprincipal;

// An oriented box: centre, unit axes and full extents (x along right, y up, z forward).
struct OBB {
  math::Vec3 pos, forward, right, up, size;
  float len = 0;  // Length of `size`.

  OBB() = default;
  // The box of `ts` as it stands now, with full extents `sizeValue`.
  OBB(const SceneObject& ts, math::Vec3 sizeValue);
};

class collisionOBB : public Script {
 public:
  // Remove a box's two entries in its beforeDestroy: after that, only carrosTransOBB loses a
  // destroyed object's entry, which would unpair the lists.
  static inline std::vector<std::shared_ptr<OBB>> carrosOBB;  // Every registered box.
  static inline std::vector<SceneObject*> carrosTransOBB;     // Entry i registered box i.

  math::Vec3 tamano{1, 1, 1};  // Full size of the box (x width, y height, z length).
  bool encollision = false;    // Touching another vehicle's box this frame.
  SceneObject* you = nullptr;  // Box object of the vehicle last touched.

  void startUpStep() override;
  void frameStep() override;
  void beforeDestroy() override;

  // The separating-axis test of two boxes: true when they overlap (touching counts).
  static bool TestIntersection(const OBB& obb1, const OBB& obb2);

  // The player's response to the contact this box reports, run by the player's driving step
  // (after its wall contacts) while `encollision` is set; `player` carries this box.
  void respondToContact(carroprincipal& player, float dt);

  // This vehicle's box (null before set-up).
  const OBB* box() const { return myOBB.get(); }

 private:
  std::shared_ptr<OBB> myOBB;
  int myindex = 0;
  float maxsize = 0;
};
