// A capsule-shaped collider standing along the object's y axis.
#pragma once

#include "platform/physics/collider.h"

namespace md {

class CapsuleCollider : public Collider {
 public:
  /// Scene-file fields, besides the common collider fields:
  ///   "radius"  number  radius of the rounded ends, above 0                        default 0.5
  ///   "height"  number  length from tip to tip, above 0; below 2*radius a ball    default 2
  static void describe(TypeBuilder<CapsuleCollider>& t);

  float radius = 0.5f;
  float height = 2;

 protected:
  std::unique_ptr<btCollisionShape> makeShape() const override;
};

}  // namespace md
