// A capsule-shaped collider standing along the object's y axis.
#pragma once

#include "platform/physics/collider.h"

namespace md {

class CapsuleCollider : public Collider {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<CapsuleCollider>& t);

  float radius = 0.5f;
  float height = 2;

 protected:
  std::unique_ptr<btCollisionShape> makeShape() const override;
};

}  // namespace md
