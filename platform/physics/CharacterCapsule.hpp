#pragma once
// The character capsule controller that moves every vehicle: an upright capsule (its axis is
// world up whatever the object's rotation) moved by displacements with collide-and-slide.
//
// A move runs in three parts, like a walking character: lift by the step offset (only when the
// capsule stood on ground after its previous move and moves sideways) plus any upward part of
// the displacement; the sideways part, sliding along what it touches; then down by the lift plus
// any downward part. The capsule stands on ground no steeper than the slope limit and slides
// down steeper ground; it walks up such slopes and climbs steps up to the step offset above its
// bottom (which rests skinWidth above the ground). Its rounded bottom may roll up edges a little
// taller, by at most radius × (1 − cos slopeLimit). It keeps skinWidth away from other
// colliders and first pushes itself out of anything it overlaps (after a teleport, or when
// another capsule moved into it). Colliders on its own object and on the object's descendants
// never block it. Moves are deterministic: the same scene and moves give the same positions.
//
// The capsule's object is the capsule's position: setting the object's position (a teleport)
// moves the capsule with it, and a move sets the object's position. Each move uses the fields
// as they are at that moment.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collider.hpp"

class btCapsuleShape;
class btSphereShape;

// Which sides of the capsule touched something during a move (bit set).
enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };

inline constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
inline constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
  return a = a | b;
}
// True when `flags` has any of the bits of `which`.
inline constexpr bool hasAny(CollisionFlags flags, CollisionFlags which) {
  return (flags & which) != CollisionFlags::None;
}

class CharacterCapsule : public Collider {
 public:
  // Designer-set: radius in world units before scaling (> 0); scales with the larger of the
  // object's x and z scales.
  float radius = 0.5f;
  // Designer-set: total height including both rounded ends, before scaling (scales with y).
  float height = 2.0f;
  // Designer-set: centre of the capsule in the object's own axes, before scaling.
  math::Vec3 center;
  // Designer-set: steepest ground, in degrees from horizontal (0..90), that the capsule stands
  // on without sliding down and walks up.
  float slopeLimit = 45.0f;
  // Designer-set: tallest step, in world units, that the capsule climbs (>= 0).
  float stepOffset = 0.3f;
  // Designer-set: gap, in world units, that the capsule keeps from other colliders (> 0).
  float skinWidth = 0.08f;

  CharacterCapsule();
  ~CharacterCapsule() override;

  // Moves by `displacement` (world units) with collide-and-slide and returns the sides that
  // touched something. Contact reports go, before it returns, to onCapsuleContact of
  // every component of this object (enabled or not): at most one per touched collider and part
  // of the move. A report's moveDirection is the unit direction of the part of the move that
  // touched (up, sideways, or straight down) and moveLength that part's length, so a wall met
  // while falling reports a horizontal direction and the ground (0, -1, 0). Does nothing and
  // returns None while the capsule is disabled or its object inactive.
  CollisionFlags move(math::Vec3 displacement);
  // True when the capsule touched ground beneath it during its last move.
  bool isGrounded() const { return hasAny(flags_, CollisionFlags::Below); }
  // Sides touched during the last move.
  CollisionFlags collisionFlags() const { return flags_; }
  // Displacement actually made by the last move divided by that frame's delta time, in world
  // units per second; zero before the first move and when the frame's delta time was zero.
  math::Vec3 velocity() const { return velocity_; }

 protected:
  std::unique_ptr<btCollisionShape> buildShape(math::Vec3 scale) override;
  bool shapeOutOfDate() const override {
    return radius != builtRadius_ || height != builtHeight_ || skinWidth != builtSkin_;
  }
  math::Vec3 shapeCenter() const override { return center; }
  bool followsRotation() const override { return false; }

 private:
  class Mover;
  friend class Mover;

  std::unique_ptr<btCapsuleShape> sweepShape_;  // The capsule grown by the skin width.
  std::unique_ptr<btSphereShape> endShape_;  // One of its rounded ends, for straight up and down.
  struct Candidates;  // Triangles near the current move, kept between its queries.
  std::unique_ptr<Candidates> candidates_;
  std::vector<CapsuleContact> hits_;  // Reports of the move under way.
  CollisionFlags flags_ = CollisionFlags::None;
  math::Vec3 velocity_;
  float builtRadius_ = 0, builtHeight_ = 0, builtSkin_ = 0;
  float scaledRadius_ = 0, scaledHalfHeight_ = 0, scaledSkin_ = 0;
};
