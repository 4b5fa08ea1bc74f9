// A convex collider wrapped around a set of points (pick-up objects and other odd shapes).
#pragma once

#include <vector>

#include "platform/physics/collider.h"

namespace md {

class MeshCollider : public Collider {
 public:
  /// Scene-file fields, besides the common collider fields:
  ///   "vertices"  [[x,y,z], ...]  at least 4 points in the object's axes; the shape is their
  ///               convex hull                          default the corners of a unit cube
  static void describe(TypeBuilder<MeshCollider>& t);

  std::vector<Vec3> vertices{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                             {0.5f, 0.5f, -0.5f},   {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                             {-0.5f, 0.5f, 0.5f},   {0.5f, 0.5f, 0.5f}};

 protected:
  std::unique_ptr<btCollisionShape> makeShape() const override;
};

}  // namespace md
