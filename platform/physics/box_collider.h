// A box-shaped collider.
#pragma once

#include "platform/physics/collider.h"

namespace md {

class BoxCollider : public Collider {
 public:
  /// Scene-file fields, besides the common collider fields:
  ///   "size"  [x,y,z]  edge lengths along the object's axes, each above 0   default [1,1,1]
  static void describe(TypeBuilder<BoxCollider>& t);

  Vec3 size{1, 1, 1};

 protected:
  std::unique_ptr<btCollisionShape> makeShape() const override;
};

}  // namespace md
