// The Bullet bodies of the rigid bodies on a vehicle's root and below it: what the vehicle's
// rays see past (its chassis, a pick-up's bed, cargo laid in the bed). Vehicle internals.
#pragma once

#include <vector>

class btCollisionObject;

namespace md {

class PhysicsWorld;
class SceneObject;

class OwnBodies {
 public:
  /// The bodies, found again when due (every few steps) or when `now`.
  const std::vector<const btCollisionObject*>& of(const PhysicsWorld& physics, const SceneObject& root, bool now = false);
  /// The bodies as last found.
  const std::vector<const btCollisionObject*>& bodies() const { return bodies_; }

 private:
  std::vector<const btCollisionObject*> bodies_;
  int age_ = -1;  // steps since they were found; -1: never
};

}  // namespace md
