#pragma once
// A Bullet collision world of boxes of many sizes packed into a small yard, so that the
// broadphase's trees are deep and their boxes overlap, for tests that compare our walks of the
// broadphase with Bullet's.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <random>
#include <vector>

class BoxYard {
 public:
  // `count` boxes, their sizes and places drawn from `random`.
  BoxYard(int count, std::mt19937& random)
      : random_(random),
        dispatcher_(&configuration_),
        world_(&dispatcher_, &broadphase_, &configuration_) {
    for (int i = 0; i < count; ++i) {
      shapes_.push_back(std::make_unique<btBoxShape>(
          btVector3(uniform(0.1f, 3), uniform(0.1f, 2), uniform(0.1f, 3))));
      boxes_.push_back(std::make_unique<btCollisionObject>());
      boxes_.back()->setCollisionShape(shapes_.back().get());
      boxes_.back()->getWorldTransform().setOrigin(somewhere());
      world_.addCollisionObject(boxes_.back().get());
    }
  }
  ~BoxYard() {
    for (auto& b : boxes_) world_.removeCollisionObject(b.get());
  }

  // A number from `lo` to `hi`, drawn from the yard's random numbers.
  float uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(random_);
  }
  // A place in the yard.
  btVector3 somewhere() { return btVector3(uniform(-20, 20), uniform(-3, 3), uniform(-20, 20)); }
  // One of the boxes, drawn at random.
  btCollisionObject& anyBox() {
    return *boxes_[std::uniform_int_distribution<size_t>(0, boxes_.size() - 1)(random_)];
  }

  btCollisionWorld& world() { return world_; }
  btDbvtBroadphase& broadphase() { return broadphase_; }

 private:
  std::mt19937& random_;
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btCollisionWorld world_;
  std::vector<std::unique_ptr<btBoxShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> boxes_;
};
