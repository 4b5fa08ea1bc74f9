// A ball-shaped collider.
#pragma once

#include "platform/physics/collider.h"

namespace md {

class SphereCollider : public Collider {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<SphereCollider>& t);

  float radius = 0.5f;

 protected:
  std::unique_ptr<btCollisionShape> makeShape() const override;
};

}  // namespace md
