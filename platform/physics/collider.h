// Collision shapes. A collider on an object without a rigid body of its own belongs to the
// nearest rigid body above it; with none it is static scenery.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"

namespace md {

class RigidBody;

/// One contact point of a collision: where, and the surface normal there.
struct ContactPoint {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
};

/// What a solid contact reports when it begins.
struct Collision {
  Collider* other = nullptr;        ///< the collider touched
  Vec3 relativeVelocity{0, 0, 0};   ///< velocity of the other side relative to this one
  std::vector<ContactPoint> contacts;
};

class Collider : public Component {
 public:
  /// Common scene-file fields of every collider:
  ///   "isTrigger"  true|false  reports contacts but does not push   default false
  ///   "layer"      0..31       physics layer, for line-cast masks      default 0
  ///   "center"     [x,y,z]     offset of the shape from the object     default [0,0,0]
  template <class T>
  static void describeCommon(TypeBuilder<T>& t) {
    t.field("isTrigger", &Collider::isTrigger);
    t.field("layer", &Collider::layer);
    t.field("center", &Collider::center);
  }

  /// The rigid body this collider moves with (its own object's or the nearest above), or null.
  RigidBody* attachedBody() const;

  bool isTrigger = false;
  int32_t layer = 0;
  Vec3 center{0, 0, 0};
};

}  // namespace md
