// A ball-shaped collider.
#pragma once

#include "platform/physics/collider.h"

namespace md {

class SphereCollider : public Collider {
 public:
  /// Scene-file fields, besides the common collider fields:
  ///   "radius"  number  above 0   default 0.5
  static void describe(TypeBuilder<SphereCollider>& t);

  float radius = 0.5f;

 protected:
  std::unique_ptr<btCollisionShape> makeShape() const override;
};

}  // namespace md
