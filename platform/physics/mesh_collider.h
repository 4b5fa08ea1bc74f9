// A convex collider wrapped around a set of points (pick-up objects and other odd shapes).
#pragma once

#include <vector>

#include "platform/physics/collider.h"

namespace md {

class MeshCollider : public Collider {
 public:
  /// Fields are documented at registration (docs/components.md).
  static void describe(TypeBuilder<MeshCollider>& t);

  std::vector<Vec3> vertices{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                             {0.5f, 0.5f, -0.5f},   {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                             {-0.5f, 0.5f, 0.5f},   {0.5f, 0.5f, 0.5f}};

 protected:
  std::unique_ptr<btCollisionShape> makeShape() const override;
};

}  // namespace md
