// A box-shaped collider.
#pragma once

#include "platform/physics/collider.h"

namespace md {

class BoxCollider : public Collider {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<BoxCollider>& t);

  Vec3 size{1, 1, 1};

 protected:
  std::unique_ptr<btCollisionShape> makeShape() const override;
};

}  // namespace md
