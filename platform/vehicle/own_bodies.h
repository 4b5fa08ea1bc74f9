// The Bullet bodies of the rigid bodies on a vehicle's root and below it: what the vehicle's
// rays see past (its chassis, a pick-up's bed, cargo laid in the bed). Vehicle internals.
#pragma once

#include <cstdint>
#include <vector>

class btCollisionObject;

namespace md {

class PhysicsWorld;
class SceneObject;

/// (Its rays see only the layers its own body meets, as the body's contacts do.)
class OwnBodies {
 public:
  /// The bodies, found again when due (every few steps) or when `now`.
  const std::vector<const btCollisionObject*>& of(const PhysicsWorld& physics, const SceneObject& root, bool now = false);
  /// The bodies as last found.
  const std::vector<const btCollisionObject*>& bodies() const { return bodies_; }
  /// The layers the vehicle's rays see, as of the last `of`: those its own solid on the root
  /// meets in the layer-pair table (every layer while it has none).
  uint32_t layers() const { return layers_; }

 private:
  std::vector<const btCollisionObject*> bodies_;
  int layer_ = -1;                 // the root's first solid's layer; -1: none
  uint32_t layers_ = 0xffffffffu;
  int age_ = -1;  // steps since they were found; -1: never
};

}  // namespace md
